/*
 * Builds a JSON tree from a component's fields, using a stack of pointers to the nodes being
 * filled, with the caller's root at the bottom. Named fields become keys of the top node, while an
 * empty name writes to that node itself, as list elements do. The root must outlive the writer,
 * and begin and end calls must pair up.
 */
#include "platform/scene/JsonFieldWriter.h"

#include <cstdint>

#include "platform/scene/GameObject.h"

namespace dirtline {

using nlohmann::json;

void JsonFieldWriter::value(std::string_view name, bool& v) { slot(name) = v; }
void JsonFieldWriter::value(std::string_view name, int& v) { slot(name) = v; }
void JsonFieldWriter::value(std::string_view name, float& v) { slot(name) = v; }
void JsonFieldWriter::value(std::string_view name, std::string& v) { slot(name) = v; }
void JsonFieldWriter::value(std::string_view name, glm::vec2& v) { slot(name) = {v.x, v.y}; }
void JsonFieldWriter::value(std::string_view name, glm::vec3& v) { slot(name) = {v.x, v.y, v.z}; }
void JsonFieldWriter::value(std::string_view name, glm::vec4& v) { slot(name) = {v.x, v.y, v.z, v.w}; }
void JsonFieldWriter::objectRef(std::string_view name, GameObject*& v) {
    slot(name) = v ? json{{"$object", reinterpret_cast<std::uintptr_t>(v)}} : json(nullptr);
}

void JsonFieldWriter::componentRef(std::string_view name, Component*& v, const ComponentFinder&) {
    if (!v) {
        slot(name) = nullptr;
        return;
    }
    GameObject& o = v->gameObject();
    // The index tells apart several components of one type on the same object.
    slot(name) = {{"$object", reinterpret_cast<std::uintptr_t>(&o)}, {"$component", o.componentIndex(v)}};
}

bool JsonFieldWriter::beginStruct(std::string_view name) {
    json& s = slot(name);
    s = json::object();
    _stack.push_back(&s);
    return true;
}

void JsonFieldWriter::endStruct() { _stack.pop_back(); }
std::optional<std::size_t> JsonFieldWriter::beginList(std::string_view name, std::size_t size) {
    json& s = slot(name);
    s = json::array();
    // All slots exist before any is filled, so the array does not grow while the stack points at
    // one of its elements.
    for (std::size_t i = 0; i < size; ++i) s.push_back(nullptr);
    _stack.push_back(&s);
    return size;
}

void JsonFieldWriter::endList() { _stack.pop_back(); }
void JsonFieldWriter::beginElement(std::size_t index) { _stack.push_back(&(*_stack.back())[index]); }
void JsonFieldWriter::endElement() { _stack.pop_back(); }

json& JsonFieldWriter::slot(std::string_view name) {
    // A missing key is created, and a null node turns into an object on its first named field.
    return name.empty() ? *_stack.back() : (*_stack.back())[std::string(name)];
}

}  // namespace dirtline
