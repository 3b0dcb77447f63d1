#pragma once
// Field overrides on object descriptions, applied to the JSON before anything is built:
//   "overrides": { "Label:Text": { "text": "Go" }, ":Button": { "onClick": [...] } }
// A key is an object path ("" for the starting object itself, "A/B" for a grandchild), ':' and a
// component type; its value holds fields that replace that component's (a list or a struct goes
// whole, a field the description left out is added). A path that runs into an entry built from
// another template hands the rest of the key on to that entry, so overrides reach into nested
// templates; where the entry overrides the same field itself, the outer override wins.
// Every fault is one logged line naming the context and the key; the key is then skipped.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dirtline {

class FieldOverrides {
public:
    // A template's file by path, or null; an entry built from a template without a name of its own
    // goes by its template's root name.
    using TemplateLookup = std::function<std::shared_ptr<const nlohmann::json>(const std::string& path)>;

    FieldOverrides(std::string context, TemplateLookup lookup)
        : _context(std::move(context)), _lookup(std::move(lookup)) {}

    // The name the object built from `description` will get.
    static std::string nameOf(const nlohmann::json& description, const TemplateLookup& lookup);

    // Paths start below `object`.
    void applyToObject(nlohmann::json& object, const nlohmann::json& overrides) const;
    // Paths start at the name of one of `objects` (a scene's root objects).
    void applyToObjects(nlohmann::json& objects, const nlohmann::json& overrides) const;

private:
    void apply(nlohmann::json& start, bool startIsList, const nlohmann::json& overrides) const;
    void applyOne(nlohmann::json& start, bool startIsList, const std::string& key, const nlohmann::json& fields) const;
    void error(const std::string& key, const std::string& message) const;

    std::string _context;
    TemplateLookup _lookup;
};

}  // namespace dirtline
