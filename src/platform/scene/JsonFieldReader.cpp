/*
 * Walks a JSON node in step with a component's field list, keeping a stack with one frame per open
 * struct, list or element. Lookups go to the top frame, which also remembers the names asked for;
 * when a component or struct closes, keys nobody asked for can be reported as unknown. A field
 * that is absent or fails its check is not written, so the value set beforehand stands. Begin and
 * end calls must nest exactly, because each end pops whatever frame is on top.
 */
#include "platform/scene/JsonFieldReader.h"

#include <cstdint>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace dirtline {

using nlohmann::json;

void JsonFieldReader::readComponent(Component& c, const json& node) {
    // The two names count as seen from the start, so they are not reported as unknown. Frames hold
    // plain pointers into the node, which has to stay unchanged during the walk.
    _stack.push_back({&node, "", {"type", "enabled"}});
    c.fields(*this);
    checkUnknown(_stack.back());
    _stack.pop_back();
}

void JsonFieldReader::value(std::string_view name, bool& v) {
    if (const json* j = child(name)) {
        if (j->is_boolean())
            v = j->get<bool>();
        else
            mismatch(name, "a bool", *j);
    }
}

void JsonFieldReader::value(std::string_view name, int& v) {
    if (const json* j = child(name)) {
        // Read as 64 bits first so the range can be tested before narrowing: 3000000000 is refused
        // instead of wrapping, and so is 2.0, which the parser stores as a float.
        if (j->is_number_integer() && j->get<std::int64_t>() >= INT32_MIN && j->get<std::int64_t>() <= INT32_MAX)
            v = j->get<int>();
        else
            mismatch(name, "a 32-bit integer", *j);
    }
}

void JsonFieldReader::value(std::string_view name, float& v) {
    if (const json* j = child(name)) {
        // Integers pass too, so 2 sets the field to 2.0.
        if (j->is_number())
            v = j->get<float>();
        else
            mismatch(name, "a number", *j);
    }
}

void JsonFieldReader::value(std::string_view name, std::string& v) {
    if (const json* j = child(name)) {
        if (j->is_string())
            v = j->get<std::string>();
        else
            mismatch(name, "a string", *j);
    }
}

void JsonFieldReader::value(std::string_view name, glm::vec2& v) { vector(name, &v.x, 2); }
void JsonFieldReader::value(std::string_view name, glm::vec3& v) { vector(name, &v.x, 3); }
void JsonFieldReader::value(std::string_view name, glm::vec4& v) { vector(name, &v.x, 4); }

void JsonFieldReader::objectRef(std::string_view name, GameObject*& v) {
    reference(name, v, [&](const json& j, std::string& error) { return _resolver.object(j, error); });
}

void JsonFieldReader::componentRef(std::string_view name, Component*& v, const ComponentFinder& finder) {
    reference(name, v, [&](const json& j, std::string& error) { return _resolver.component(j, finder, error); });
}

template <class T, class Resolve>
void JsonFieldReader::reference(std::string_view name, T*& v, Resolve resolve) {
    const json* j = child(name);
    if (!j) return;
    // An explicit null clears the reference, whereas a missing key has already returned and keeps
    // it.
    if (j->is_null()) {
        v = nullptr;
        return;
    }
    std::string error;
    T* found = resolve(*j, error);
    // The error text alone decides: a null result without an error is stored as null.
    if (!error.empty())
        report(name, error);
    else
        v = found;
}

bool JsonFieldReader::beginStruct(std::string_view name) {
    const json* j = child(name);
    if (!j) return false;
    if (!j->is_object()) {
        mismatch(name, "an object", *j);
        return false;
    }
    _stack.push_back({j, pointerOf(name), {}});
    return true;
}

void JsonFieldReader::endStruct() {
    checkUnknown(_stack.back());
    _stack.pop_back();
}

std::optional<std::size_t> JsonFieldReader::beginList(std::string_view name, std::size_t) {
    const json* j = child(name);
    if (!j) return std::nullopt;
    if (!j->is_array()) {
        mismatch(name, "an array", *j);
        return std::nullopt;
    }
    _stack.push_back({j, pointerOf(name), {}});
    // The caller resizes its list to this, so a two-entry array cuts a list of five down to two;
    // nullopt leaves the list alone.
    return j->size();
}

void JsonFieldReader::endList() { _stack.pop_back(); }
void JsonFieldReader::beginElement(std::size_t index) {
    const Frame& list = _stack.back();
    // The new frame, path included, is complete before the stack grows, which may invalidate the
    // reference to the list's frame.
    _stack.push_back({&(*list.node)[index], list.pointer + "/" + std::to_string(index), {}});
}

// No unknown-key check is needed here: a struct element opens a second frame on the same node, and
// its names are recorded and checked there.
void JsonFieldReader::endElement() { _stack.pop_back(); }

const json* JsonFieldReader::child(std::string_view name) {
    Frame& f = _stack.back();
    // An empty name is the list element itself, whatever its type.
    if (name.empty()) return f.node;
    if (!f.node->is_object()) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    // Marked as soon as it is found, so a value of the wrong type is logged once and not again as
    // unknown.
    f.seen.emplace(name);
    return &*it;
}

std::string JsonFieldReader::pointerOf(std::string_view name) const {
    return name.empty() ? _stack.back().pointer : _stack.back().pointer + "/" + std::string(name);
}

void JsonFieldReader::report(std::string_view name, const std::string& message) {
    // Cuts the leading slash: /waves/2/delay is logged as waves/2/delay.
    Log::error(_context + ", field '" + pointerOf(name).substr(1) + "': " + message);
}

void JsonFieldReader::mismatch(std::string_view name, const char* expected, const json& got) {
    report(name, std::string("expected ") + expected + ", got " + got.type_name() + " " + got.dump());
}

void JsonFieldReader::vector(std::string_view name, float* out, int n) {
    const json* j = child(name);
    if (!j) return;
    bool ok = j->is_array() && j->size() == static_cast<std::size_t>(n);
    // Every entry is checked before the first is copied, so a bad third number cannot leave a
    // vector half changed.
    for (int i = 0; ok && i < n; ++i) ok = (*j)[static_cast<std::size_t>(i)].is_number();
    if (!ok) {
        std::string expected = "an array of " + std::to_string(n) + " numbers";
        mismatch(name, expected.c_str(), *j);
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = (*j)[static_cast<std::size_t>(i)].get<float>();
}

void JsonFieldReader::checkUnknown(const Frame& f) {
    if (!_reportUnknown || !f.node->is_object()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it)
        if (!f.seen.count(it.key()))
            Log::error(_context + ": unknown field '" + (f.pointer.empty() ? "" : f.pointer.substr(1) + "/") +
                       it.key() + "'");
}

}  // namespace dirtline
