/*
 * Lets components be called by operation name without the caller knowing their class. A component
 * fills a table with its methods, each wrapped in a function taking the common argument type; the
 * caller finds an entry by name, compares its argument kind and calls it.
 */
#pragma once
// Operations a component offers by name: what scene files bind UI events to, and what
// "send a parameterless operation to an object" calls. An operation takes no argument or one
// string, int, float, bool or 2D vector argument.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

using Argument = std::variant<std::monostate, std::string, int, float, bool, glm::vec2>;

// The result is for text such as messages: an argument holding 1.5f has index 3 and gives "float".
std::string_view argumentKindName(const Argument& a);

struct Operation {
    std::string name;
    int argumentKind;  // index into Argument's alternatives
    std::function<void(const Argument&)> call;
};

// The overload of add is picked from the method's signature, which also fixes the kind number.
// Those numbers must match the order of Argument's alternatives.
class OperationTable {
public:
    template <class T>
    void add(std::string_view name, T* self, void (T::*method)()) {
        // Only the raw object pointer is captured, so the object must outlive the entry and its
        // copies.
        _ops.push_back({std::string(name), 0, [self, method](const Argument&) { (self->*method)(); }});
    }
    template <class T>
    void add(std::string_view name, T* self, void (T::*method)(std::string)) {
        // An argument of another kind makes std::get throw, hence the need to compare kinds before
        // calling.
        _ops.push_back({std::string(name), 1,
                        [self, method](const Argument& a) { (self->*method)(std::get<std::string>(a)); }});
    }
    template <class T>
    void add(std::string_view name, T* self, void (T::*method)(const std::string&)) {
        _ops.push_back({std::string(name), 1,
                        [self, method](const Argument& a) { (self->*method)(std::get<std::string>(a)); }});
    }
    template <class T>
    void add(std::string_view name, T* self, void (T::*method)(int)) {
        _ops.push_back({std::string(name), 2, [self, method](const Argument& a) { (self->*method)(std::get<int>(a)); }});
    }
    template <class T>
    void add(std::string_view name, T* self, void (T::*method)(float)) {
        // Nothing is converted: an int argument does not fit a float operation, even for a whole
        // number.
        _ops.push_back({std::string(name), 3,
                        [self, method](const Argument& a) { (self->*method)(std::get<float>(a)); }});
    }
    template <class T>
    void add(std::string_view name, T* self, void (T::*method)(bool)) {
        _ops.push_back({std::string(name), 4, [self, method](const Argument& a) { (self->*method)(std::get<bool>(a)); }});
    }

    template <class T>
    void add(std::string_view name, T* self, void (T::*method)(const glm::vec2&)) {
        _ops.push_back({std::string(name), 5,
                        [self, method](const Argument& a) { (self->*method)(std::get<glm::vec2>(a)); }});
    }

    // With duplicate names the first one added wins. The pointer leads into the table's vector, so
    // it is good only while the table lives and no further operation is added.
    const Operation* find(std::string_view name) const {
        for (const Operation& op : _ops)
            if (op.name == name) return &op;
        return nullptr;
    }
    const std::vector<Operation>& all() const { return _ops; }

private:
    std::vector<Operation> _ops;
};

}  // namespace dirtline
