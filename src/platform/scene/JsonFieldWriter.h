#pragma once
// Turns a component's fields into JSON: for Instantiate, which reads them into the copy, and for
// debugging. A reference is written as the referenced object's address ({"$object": ...}, and
// "$component": its index on that object), which only the copier reads back.
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Fields.h"

namespace dirtline {

class JsonFieldWriter : public FieldVisitor {
public:
    explicit JsonFieldWriter(nlohmann::json& root) { _stack.push_back(&root); }

    void value(std::string_view name, bool& v) override;
    void value(std::string_view name, int& v) override;
    void value(std::string_view name, float& v) override;
    void value(std::string_view name, std::string& v) override;
    void value(std::string_view name, glm::vec2& v) override;
    void value(std::string_view name, glm::vec3& v) override;
    void value(std::string_view name, glm::vec4& v) override;
    void objectRef(std::string_view name, GameObject*& v) override;
    void componentRef(std::string_view name, Component*& v, const ComponentFinder&) override;
    bool beginStruct(std::string_view name) override;
    void endStruct() override;
    std::optional<std::size_t> beginList(std::string_view name, std::size_t size) override;
    void endList() override;
    void beginElement(std::size_t index) override;
    void endElement() override;

private:
    nlohmann::json& slot(std::string_view name);

    std::vector<nlohmann::json*> _stack;
};

}  // namespace dirtline
