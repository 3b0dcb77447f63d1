/*
 * Patches scene JSON before objects are built from it. Each override key, such as
 * "Truck/Wheel:Motor", is split into a path and a component type; applyOne() walks the path
 * through nested children and writes the fields into the one matching component. When the walk
 * meets an entry made from a template, the remaining key is stored in that entry's own overrides
 * instead. A bad entry is logged and skipped, and the others still apply.
 */
#include "platform/scene/FieldOverrides.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace dirtline {
namespace {

using nlohmann::json;

// Takes either a bare list of objects or an object with "children". The first child of that name
// wins, and null means there is none.
json* childNamed(json& parent, const std::string& name, const FieldOverrides::TemplateLookup& lookup) {
    json* list = &parent;
    if (parent.is_object()) {
        auto it = parent.find("children");
        if (it == parent.end() || !it->is_array()) return nullptr;
        list = &*it;
    }
    for (json& child : *list)
        if (child.is_object() && FieldOverrides::nameOf(child, lookup) == name) return &child;
    return nullptr;
}

}  // namespace

std::string FieldOverrides::nameOf(const json& description, const TemplateLookup& lookup) {
    const json* at = &description;
    std::shared_ptr<const json> held;  // keeps the template `at` points into
    // The bound stops a template that names itself as its root; building it reports that.
    for (int depth = 0; depth < 16; ++depth) {
        // A name on the entry itself beats its template's, so the search stops at the outermost
        // one.
        if (auto it = at->find("name"); it != at->end() && it->is_string()) return it->get<std::string>();
        auto it = at->find("template");
        if (it == at->end() || !it->is_string()) break;
        held = lookup(it->get<std::string>());
        if (!held) break;
        at = &held->at("object");
    }
    return "GameObject";
}

void FieldOverrides::applyToObject(json& object, const json& overrides) const { apply(object, false, overrides); }

void FieldOverrides::applyToObjects(json& objects, const json& overrides) const { apply(objects, true, overrides); }

void FieldOverrides::apply(json& start, bool startIsList, const json& overrides) const {
    if (!overrides.is_object()) {
        Log::error(_context + ": 'overrides' must be an object, got " + overrides.type_name());
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) applyOne(start, startIsList, it.key(), *it);
}

void FieldOverrides::applyOne(json& start, bool startIsList, const std::string& key, const json& fields) const {
    // Splits at the last colon, so object names in the path may contain colons but the type may
    // not.
    const std::size_t colon = key.rfind(':');
    if (colon == std::string::npos || colon + 1 == key.size()) {
        error(key, "a key is an object path, ':' and a component type");
        return;
    }
    if (!fields.is_object()) {
        error(key, std::string("the value must be an object of fields, got ") + fields.type_name());
        return;
    }
    if (fields.contains("type")) {
        error(key, "an override cannot change a component's type");
        return;
    }
    const std::string path = key.substr(0, colon);
    const std::string type = key.substr(colon + 1);
    // An empty path means the start object itself, which a list does not have. Refusing it here
    // also guarantees that `at` is set once the walk below ends.
    if (startIsList && path.empty()) {
        error(key, "the path must start at one of the scene's objects");
        return;
    }

    json* at = startIsList ? nullptr : &start;
    std::string rest = path;
    for (;;) {
        // Tested before the end of the path, because a template entry that is itself the target
        // must also be handed its fields. If Truck is a template, "Truck/Wheel:Motor" leaves
        // "Wheel:Motor" in it, and "Truck:Motor" leaves ":Motor".
        if (at && at->contains("template")) {
            // Not built yet: the entry applies the rest of the key to its own template's objects.
            json& handed = (*at)["overrides"];
            if (handed.is_null()) handed = json::object();
            if (!handed.is_object()) return;  // the entry reports its own bad 'overrides'
            json& slot = handed[rest + ":" + type];
            if (!slot.is_object()) slot = json::object();
            // Merged field by field: this outer override replaces equal fields the entry already
            // had and keeps its others.
            for (auto f = fields.begin(); f != fields.end(); ++f) slot[f.key()] = *f;
            return;
        }
        if (rest.empty()) break;
        const std::size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        at = childNamed(at ? *at : start, name, _lookup);
        if (!at) {
            error(key, "no object at path '" + path + "'");
            return;
        }
    }

    json* component = nullptr;
    int matches = 0;
    // Counting goes on after the first match so that an ambiguous type is refused rather than
    // applied to whichever came first.
    if (auto list = at->find("components"); list != at->end() && list->is_array())
        for (json& c : *list)
            if (c.is_object() && c.value("type", std::string()) == type && ++matches == 1) component = &c;
    const std::string where = path.empty() ? "the object itself" : "'" + path + "'";
    if (matches == 0) {
        error(key, "no " + type + " component on " + where);
        return;
    }
    if (matches > 1) {
        error(key, std::to_string(matches) + " " + type + " components on " + where +
                       "; an override needs exactly one");
        return;
    }
    // Fields the component did not list are added; names are not checked here.
    for (auto f = fields.begin(); f != fields.end(); ++f) (*component)[f.key()] = *f;
}

void FieldOverrides::error(const std::string& key, const std::string& message) const {
    Log::error(_context + ": override '" + key + "': " + message);
}

}  // namespace dirtline
