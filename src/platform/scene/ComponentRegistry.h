#pragma once
// Which component types exist by name (for scene files), how to make one, and each type's place
// in the execution order: within a phase, behaviours run by ascending order, then by creation.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace dirtline {

class ComponentRegistry {
public:
    template <class T>
    void add(int executionOrder = 0) {
        _types[std::string(T::TypeName)] = {[] { return std::unique_ptr<Component>(new T()); }, executionOrder};
    }
    std::unique_ptr<Component> create(std::string_view typeName) const;
    bool contains(std::string_view typeName) const;
    int executionOrder(std::string_view typeName) const;

private:
    struct Entry {
        std::function<std::unique_ptr<Component>()> make;
        int order = 0;
    };
    std::map<std::string, Entry, std::less<>> _types;
};

}  // namespace dirtline
