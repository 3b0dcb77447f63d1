#pragma once
// Which component types exist by name (for scene files), how to make one, and each type's place
// in the execution order: within a phase, behaviours run by ascending order, then by creation.
// The game sets every order in one table (setExecutionOrder); a type it does not list runs at 0.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/Component.h"

namespace dirtline {

class ComponentRegistry {
public:
    // Registers T under its type name. A second type of the same name is refused (the first
    // stays) and logged: scene files name types, so two of one name would make one unreachable.
    template <class T>
    bool add() {
        static_assert(std::is_same_v<typename T::DeclaredComponent, T>,
                      "a registered component class needs its own DIRTLINE_COMPONENT(Class) line; without it "
                      "the class takes its base's type name");
        return add(T::TypeName, [] { return std::unique_ptr<Component>(new T()); });
    }
    template <class T>
    void setExecutionOrder(int order) {
        static_assert(std::is_same_v<typename T::DeclaredComponent, T>,
                      "a component class needs its own DIRTLINE_COMPONENT(Class) line");
        _orders[std::string(T::TypeName)] = order;
    }

    std::unique_ptr<Component> create(std::string_view typeName) const;
    bool contains(std::string_view typeName) const;
    int executionOrder(std::string_view typeName) const;

private:
    bool add(std::string_view typeName, std::function<std::unique_ptr<Component>()> make);

    std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> _types;
    std::map<std::string, int, std::less<>> _orders;
};

}  // namespace dirtline
