#pragma once
// A component lists its scene-set fields once, in fields(FieldVisitor&). The same list serves the
// scene loader, the copier behind Instantiate and debugging dumps, so a field can never be loaded
// but not copied. Values are visited by name; nested structs (any type with a fields() member),
// lists (std::vector of anything visitable), enums (as int) and references to objects and
// components are handled by the templates here on top of a few primitive entry points.
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class Component;
class GameObject;
class Transform;

// How a reference field finds the component it wants on a referenced object.
struct ComponentFinder {
    bool (*accepts)(const Component*);
    std::string_view typeName;
    // The first component of `object` that accepts() takes, or null.
    Component* find(GameObject& object) const;
};

class FieldVisitor;

template <class T>
concept HasFields = requires(T t, FieldVisitor& v) { t.fields(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // An empty name means "the current element" inside a list.
    virtual void value(std::string_view name, bool& v) = 0;
    virtual void value(std::string_view name, int& v) = 0;
    virtual void value(std::string_view name, float& v) = 0;
    virtual void value(std::string_view name, std::string& v) = 0;
    virtual void value(std::string_view name, glm::vec2& v) = 0;
    virtual void value(std::string_view name, glm::vec3& v) = 0;
    virtual void value(std::string_view name, glm::vec4& v) = 0;
    virtual void objectRef(std::string_view name, GameObject*& v) = 0;
    virtual void componentRef(std::string_view name, Component*& v, const ComponentFinder& finder) = 0;
    // A transform is referenced as its object: written and read as the object's path, and cleared
    // with the other references when its object is destroyed.
    void transformRef(std::string_view name, Transform*& v);

    // Structure. begin* returns false / nullopt when the visitor has nothing for that name,
    // in which case the matching end* is not called.
    virtual bool beginStruct(std::string_view name) = 0;
    virtual void endStruct() = 0;
    virtual std::optional<std::size_t> beginList(std::string_view name, std::size_t currentSize) = 0;
    virtual void endList() = 0;
    virtual void beginElement(std::size_t index) = 0;
    virtual void endElement() = 0;

    template <class T>
    void operator()(std::string_view name, T& v) {
        if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(v);
            value(name, i);
            v = static_cast<T>(i);
        } else if constexpr (std::is_same_v<T, GameObject*>) {
            objectRef(name, v);
        } else if constexpr (std::is_same_v<T, Transform*>) {
            transformRef(name, v);
        } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
            using C = std::remove_pointer_t<T>;
            static const ComponentFinder finder{
                [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; }, C::TypeName};
            Component* c = v;
            componentRef(name, c, finder);
            v = static_cast<T>(c);
        } else if constexpr (HasFields<T>) {
            if (beginStruct(name)) {
                v.fields(*this);
                endStruct();
            }
        } else {
            value(name, v);
        }
    }

    template <class T>
    void operator()(std::string_view name, std::vector<T>& list) {
        std::optional<std::size_t> size = beginList(name, list.size());
        if (!size) return;
        list.resize(*size);
        for (std::size_t i = 0; i < *size; ++i) {
            beginElement(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = list[i];
                (*this)("", b);
                list[i] = b;
            } else {
                (*this)("", list[i]);
            }
            endElement();
        }
        endList();
    }
};

}  // namespace dirtline
