#pragma once
// Sets a component's fields from JSON: scene files, templates and the copies Instantiate makes.
// Every problem (wrong type, bad reference, and with `reportUnknown` a field the component does not
// have) is logged with the context, the field's JSON pointer and what was found, and that field
// keeps its value.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Fields.h"

namespace dirtline {

class JsonFieldReader : public FieldVisitor {
public:
    // Resolves a reference written in JSON to an object; sets `error` when it cannot.
    class Resolver {
    public:
        virtual ~Resolver() = default;
        virtual GameObject* object(const nlohmann::json& j, std::string& error) const = 0;
        virtual Component* component(const nlohmann::json& j, const ComponentFinder& finder,
                                     std::string& error) const = 0;
    };

    JsonFieldReader(const Resolver& resolver, std::string context, bool reportUnknown)
        : _resolver(resolver), _context(std::move(context)), _reportUnknown(reportUnknown) {}

    // `node` holds the component's fields besides "type" and "enabled".
    void readComponent(Component& c, const nlohmann::json& node);

    void value(std::string_view name, bool& v) override;
    void value(std::string_view name, int& v) override;
    void value(std::string_view name, float& v) override;
    void value(std::string_view name, std::string& v) override;
    void value(std::string_view name, glm::vec2& v) override;
    void value(std::string_view name, glm::vec3& v) override;
    void value(std::string_view name, glm::vec4& v) override;
    void objectRef(std::string_view name, GameObject*& v) override;
    void componentRef(std::string_view name, Component*& v, const ComponentFinder& finder) override;
    bool beginStruct(std::string_view name) override;
    void endStruct() override;
    std::optional<std::size_t> beginList(std::string_view name, std::size_t) override;
    void endList() override;
    void beginElement(std::size_t index) override;
    void endElement() override;

private:
    struct Frame {
        const nlohmann::json* node;
        std::string pointer;  // JSON pointer of this node within the component
        std::set<std::string, std::less<>> seen;
    };

    const nlohmann::json* child(std::string_view name);
    std::string pointerOf(std::string_view name) const;
    void report(std::string_view name, const std::string& message);
    void mismatch(std::string_view name, const char* expected, const nlohmann::json& got);
    void vector(std::string_view name, float* out, int n);
    // A null sets no reference; anything else goes to `resolve`, whose error is reported.
    template <class T, class Resolve>
    void reference(std::string_view name, T*& v, Resolve resolve);
    void checkUnknown(const Frame& f);

    const Resolver& _resolver;
    std::string _context;
    bool _reportUnknown;
    std::vector<Frame> _stack;
};

}  // namespace dirtline
