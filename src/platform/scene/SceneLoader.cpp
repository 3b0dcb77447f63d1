// Scene files, templates and copies all go through components' fields(): a reader visitor sets
// fields from JSON, a writer visitor turns fields into JSON. Instantiate writes the original's
// fields and reads them into the copy, with references written as the referenced object's
// address; the reader maps addresses inside the copied tree to the copy and keeps the others.
// Loading is two passes: every object and component of the file first, then the fields, so a
// reference may point at any object of the file regardless of order. Every problem is logged
// with the file, the object path, the component and the field's JSON pointer, and skipped.
#include "platform/scene/SceneLoader.h"

#include <cstdint>
#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/app/Engine.h"
#include "platform/scene/FieldOverrides.h"
#include "platform/scene/JsonFieldReader.h"
#include "platform/scene/JsonFieldWriter.h"
#include "platform/scene/Resources.h"

namespace dirtline {
namespace {

using nlohmann::json;

const char* typeName(const json& j) { return j.type_name(); }

// A template copy that fields from that template resolve their paths in, under the template's
// own root name.
struct TemplateScope {
    // The root object built for one template entry; paths that match `root` are searched below it.
    const GameObject* copy;
    // The name in the template's own description, taken before the scene entry can rename the
    // object.
    std::string root;
};

// Scene files: "Root/Child" among the roots of the same file. Fields that came from a template
// also find their own template's objects under the template's root name, wherever the copy sits
// and whatever the scene renamed it to; inside nested templates, the innermost such name wins.
class PathResolver : public JsonFieldReader::Resolver {
public:
    // Keeps references, not copies, so both lists must outlive the resolver. applyFields makes a
    // new one for each component, because the scopes differ from component to component.
    PathResolver(const std::vector<GameObject*>& roots, const std::vector<TemplateScope>& scopes)
        : _roots(roots), _scopes(scopes) {}

    // Splits the path at the first slash and looks for the rest below an object whose name matches
    // the first part: "Car/Wheels/Left" searches for "Wheels/Left" under "Car". Template scopes
    // are tried before the scene's roots, so a reference inside a copy finds its own copy's
    // objects even when another root has the same name.
    GameObject* object(const json& j, std::string& error) const override {
        if (!j.is_string()) {
            error = std::string("expected an object path, got ") + typeName(j);
            return nullptr;
        }
        std::string path = j.get<std::string>();
        std::size_t slash = path.find('/');
        // Without a slash, `slash` is npos and substr takes the whole string, so "Car" gives the
        // root name "Car" and an empty rest.
        std::string rootName = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        // The scopes run from innermost to outermost. A scope whose name matches but which has
        // nothing at `rest` does not end the search; the next scope, and then the roots, still get
        // their turn.
        for (const TemplateScope& scope : _scopes)
            if (rootName == scope.root)
                if (Transform* t = scope.copy->transform().Find(rest)) return &t->gameObject();
        // Several roots may share a name. The first in load order that also has the rest of the
        // path is taken, and a namesake without it is passed over.
        for (GameObject* root : _roots)
            if (root->name() == rootName)
                if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
        error = "no object at path '" + path + "'";
        return nullptr;
    }

    Component* component(const json& j, const ComponentFinder& finder, std::string& error) const override {
        GameObject* o = object(j, error);
        if (!o) return nullptr;
        if (Component* c = finder.find(*o)) return c;
        // `j` is known to be a string here, since object() returns null for anything else; reading
        // it as one cannot throw.
        error = "object '" + j.get<std::string>() + "' has no " + std::string(finder.typeName);
        return nullptr;
    }

private:
    const std::vector<GameObject*>& _roots;
    const std::vector<TemplateScope>& _scopes;
};

// Copies: {"$object": address, "$component": index}, mapped into the copy when inside it.
class CopyResolver : public JsonFieldReader::Resolver {
public:
    explicit CopyResolver(const std::map<const GameObject*, GameObject*>& map) : _map(map) {}

    // The address is a live pointer that dumpFields wrote a moment earlier, so this JSON is of use
    // only within copyTree and must not be stored. A target inside the copied tree becomes its
    // counterpart; a target outside it, such as a shared scene object, stays as it was, so
    // original and copy both point at it.
    GameObject* object(const json& j, std::string&) const override {
        auto* original = reinterpret_cast<GameObject*>(j.at("$object").get<std::uintptr_t>());
        auto it = _map.find(original);
        return it == _map.end() ? original : it->second;
    }

    // Picks by position in the component list, not by type, so that on an object with two
    // components of one type the reference keeps to the one it named instead of the first.
    Component* component(const json& j, const ComponentFinder&, std::string& error) const override {
        GameObject* o = object(j, error);
        auto index = j.at("$component").get<std::size_t>();
        return index < o->components().size() ? o->components()[index].get() : nullptr;
    }

private:
    const std::map<const GameObject*, GameObject*>& _map;
};

// A component that exists but whose fields are still unread. It bridges the two passes:
// addComponent queues it, fromTemplate adds scopes to it, and applyFields consumes it.
struct PendingComponent {
    Component* component;
    // Points into JSON owned elsewhere: the caller's file or object list, or a merged description
    // in Builder::_keep. That JSON must neither move nor die before applyFields has run.
    const json* node;
    std::string context;
    std::vector<TemplateScope> scopes;  // the template copies it belongs to, innermost first
};

// Builds object trees from descriptions in two steps: call build() for each root, then
// applyFields() once with all the roots. Fields read any earlier could not refer to objects that
// come later in the file.
class Builder {
public:
    Builder(Engine& engine, std::string source, bool asTemplate)
        : _engine(engine), _source(std::move(source)), _asTemplate(asTemplate) {}

    // Creates the object, then its components, then recurses into its children; a null `parent`
    // makes a root. A wrong key is logged and leaves that property at its default, while a
    // description that is not a JSON object gives null and drops that entry with its subtree.
    GameObject* build(const json& node, Transform* parent, const std::string& where) {
        if (!node.is_object()) {
            Log::error(_source + ": " + where + ": expected an object description, got " + typeName(node));
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else
                Log::error(_source + ": " + where + ": 'name' must be a string");
        }
        // Has to come before the object is created and the keys are checked: fromTemplate strips
        // "template" and "overrides", merges the rest and calls build() again with the result,
        // which makes the object. If the template's own object names a further template, that
        // second call lands here again.
        if (node.contains("template")) return fromTemplate(node, parent, where);
        GameObject& o = _engine.createUnactivated(name, parent, _asTemplate);
        // path() includes the parents, so the context can only be made once the object hangs under
        // its parent.
        std::string context = _source + ": object '" + o.path() + "'";
        static const std::set<std::string, std::less<>> known{"name",       "tag",      "layer",    "active",
                                                             "position",   "rotation", "scale",    "components",
                                                             "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!known.count(it.key())) Log::error(context + ": unknown key '" + it.key() + "'");
        if (auto it = node.find("tag"); it != node.end()) {
            if (it->is_string())
                o.setTag(it->get<std::string>());
            else
                Log::error(context + ": 'tag' must be a string");
        }
        if (auto it = node.find("layer"); it != node.end()) readLayer(o, *it, context);
        if (auto it = node.find("active"); it != node.end()) {
            if (it->is_boolean())
                o.SetActive(it->get<bool>());
            else
                Log::error(context + ": 'active' must be a bool");
        }
        readVector(node, "position", o.transform().localPosition, context);
        glm::vec3 euler(0.0f);
        // Files give rotation as three angles in degrees. The result is stored only when the
        // vector was read, so a missing or malformed one leaves the default rotation.
        if (readVector(node, "rotation", euler, context)) o.transform().localRotation = eulerDegrees(euler);
        readVector(node, "scale", o.transform().localScale, context);
        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array())
                Log::error(context + ": 'components' must be an array");
            else
                for (const json& c : *it) addComponent(o, c, context);
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) {
                Log::error(context + ": 'children' must be an array");
            } else {
                std::size_t i = 0;
                // The counter advances for failed children too, so the number in a message is the
                // zero-based place in the file's array.
                for (const json& child : *it) build(child, &o.transform(), "child " + std::to_string(i++) + " of '" + o.path() + "'");
            }
        }
        return &o;
    }

    // Runs after every root is built. Unknown fields are reported here, unlike in copyTree,
    // because these names were typed into a file and may be misspelt.
    void applyFields(const std::vector<GameObject*>& roots) {
        for (const PendingComponent& p : _pending) {
            PathResolver resolver(roots, p.scopes);
            JsonFieldReader reader(resolver, p.context, true);
            reader.readComponent(*p.component, *p.node);
        }
    }

private:
    // An entry naming a template is built as the template's object description with the entry's
    // keys on top: its name, pose, tag, layer and active flag replace the template's, its
    // components and children are added. The template is built as part of this file, so references
    // between it and the rest of the scene resolve by path both ways.
    GameObject* fromTemplate(const json& node, Transform* parent, const std::string& where) {
        const json& path = node["template"];
        if (!path.is_string()) {
            Log::error(_source + ": " + where + ": 'template' must be a string");
            return nullptr;
        }
        const std::string templatePath = path.get<std::string>();
        // Catches cycles: if A contains B and B contains A, `_expanding` holds A and B when A
        // comes up again. Using a template twice side by side is fine, since each is popped once
        // it is built.
        if (std::find(_expanding.begin(), _expanding.end(), templatePath) != _expanding.end()) {
            Log::error(_source + ": " + where + ": template '" + templatePath + "' includes itself");
            return nullptr;
        }
        auto description = _engine.resources().description(templatePath, _source + ": " + where);
        if (!description) return nullptr;
        // A copy, because the description is shared by all users of the template and must not take
        // on this entry's keys.
        json merged = (*description)["object"];
        // Must be read before the merge below, which may replace the name. The fallback is the
        // same default name that build() uses.
        const std::string templateRoot =
            merged.contains("name") && merged["name"].is_string() ? merged["name"].get<std::string>() : "GameObject";
        const std::size_t firstPending = _pending.size();
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "template" || it.key() == "overrides") continue;
            // operator[] adds a null for a key the template lacks; a null is no array, so the
            // entry's value is then taken whole. Where both sides have a list, the entry's items
            // go behind the template's: two components plus one give three, the template's first.
            json& slot = merged[it.key()];
            if ((it.key() == "components" || it.key() == "children") && slot.is_array() && it->is_array())
                slot.insert(slot.end(), it->begin(), it->end());
            else
                slot = *it;
        }
        // Applied after the merge, so overrides can also reach the components and children this
        // entry added.
        if (auto it = node.find("overrides"); it != node.end())
            overridesFor(where + " (template '" + templatePath + "')").applyToObject(merged, *it);
        _expanding.push_back(templatePath);
        // The pending fields keep pointers into this description, so it moves into `_keep`, where
        // it lives as long as the builder. Nested templates append to `_keep` during this very
        // call.
        GameObject* o = build(_keep.emplace_back(std::move(merged)), parent, where + " (template '" + templatePath + "')");
        _expanding.pop_back();
        // Everything queued since `firstPending` belongs to this copy, including what nested
        // templates queued. Inner calls finish first and push first, which gives the
        // innermost-first order: if the outer template queued components 0 and 1 and a nested one
        // 2 and 3, the last two end with the nested scope followed by the outer one.
        for (std::size_t i = firstPending; o && i < _pending.size(); ++i)
            _pending[i].scopes.push_back({o, templateRoot});
        return o;
    }

    // The lookup holds `this`, so the result must not outlive the builder; it is used at once in
    // fromTemplate.
    FieldOverrides overridesFor(const std::string& where) {
        return FieldOverrides(_source + ": " + where,
                              [this](const std::string& path) { return _engine.resources().description(path, _source); });
    }

    // Creates the component and sets its enabled flag now, but leaves its fields for applyFields.
    // A bad entry is logged and skipped, and the object keeps its other components.
    void addComponent(GameObject& o, const json& c, const std::string& context) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Log::error(context + ": a component needs a \"type\" string");
            return;
        }
        std::string type = c["type"].get<std::string>();
        std::unique_ptr<Component> component = _engine.registry().create(type);
        if (!component) {
            Log::error(context + ": unknown component type '" + type + "'");
            return;
        }
        Component* added = o.addComponent(std::move(component));
        std::string where = context + ", component " + type;
        if (auto it = c.find("enabled"); it != c.end()) {
            auto* b = dynamic_cast<Behaviour*>(added);
            if (!it->is_boolean() || !b)
                Log::error(where + ": 'enabled' must be a bool on a behaviour");
            else
                b->setEnabled(it->get<bool>());
        }
        _pending.push_back({added, &c, where, {}});
    }

    // Accepts a whole number from 0 to 31 or a layer name. The type is tested before get<int>(),
    // which would throw on a string. Anything else, 3.0 included, is logged and the layer stays as
    // it was.
    void readLayer(GameObject& o, const json& j, const std::string& context) {
        if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < LayerTable::count) {
            o.setLayer(j.get<int>());
        } else if (j.is_string() && _engine.layers().NameToLayer(j.get<std::string>()) >= 0) {
            o.setLayer(_engine.layers().NameToLayer(j.get<std::string>()));
        } else {
            Log::error(context + ": unknown layer " + j.dump());
        }
    }

    // Returns true only when `out` was written. A missing key is no error and is not logged; all
    // three numbers are checked before the assignment, so a bad entry never leaves a half-set
    // vector.
    static bool readVector(const json& node, const char* key, glm::vec3& out, const std::string& context) {
        auto it = node.find(key);
        if (it == node.end()) return false;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            Log::error(context + ": '" + key + "' must be an array of 3 numbers");
            return false;
        }
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        return true;
    }

    Engine& _engine;
    std::string _source;
    bool _asTemplate;
    std::vector<PendingComponent> _pending;
    std::vector<std::string> _expanding;  // templates being built, innermost last
    // A deque because adding at its end leaves the existing elements where they are; a vector
    // would move them as it grows and break the pointers in `_pending`.
    std::deque<json> _keep;               // merged template descriptions the pending fields point into
};

// First half of a copy: duplicates the objects and creates their components, with no fields set.
// It fills `map` with original to copy and `pairs` with the components whose fields copyTree
// transfers afterwards, once the map covers the whole tree.
GameObject& copyObjects(Engine& engine, const GameObject& original, Transform* parent, bool asTemplate,
                        std::map<const GameObject*, GameObject*>& map,
                        std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject& copy = engine.createUnactivated(original.name(), parent, asTemplate);
    map[&original] = &copy;
    copy.setTag(original.tag());
    copy.setLayer(original.layer());
    copy.SetActive(original.activeSelf());
    copy.transform().localPosition = original.transform().localPosition;
    copy.transform().localRotation = original.transform().localRotation;
    copy.transform().localScale = original.transform().localScale;
    for (const auto& c : original.components()) {
        std::unique_ptr<Component> made = engine.registry().create(c->typeName());
        if (!made) {
            Log::error("Instantiate: '" + original.path() + "': component type '" + std::string(c->typeName()) +
                       "' is not registered and is left out of the copy");
            continue;
        }
        Component* added = copy.addComponent(std::move(made));
        // The enabled flag is handled apart from the fields, as in addComponent. The cast holds
        // because the new component was made from the original's own type name.
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour*>(added)->setEnabled(b->enabled());
        pairs.emplace_back(c.get(), added);
    }
    for (Transform* child : original.transform().children())
        copyObjects(engine, child->gameObject(), &copy.transform(), asTemplate, map, pairs);
    return copy;
}

}  // namespace

// Returns false, with one logged line, when the file cannot be opened, is too large or does not
// parse; `out` is then left untouched.
bool SceneLoader::parseFile(const std::filesystem::path& file, nlohmann::json& out) {
    std::ifstream in(file);
    if (!in) {
        Log::error(file.string() + ": cannot be opened");
        return false;
    }
    std::error_code error;
    // The overload with an error code does not throw. If the size cannot be found, the limit is
    // not applied and parsing goes ahead; a file of exactly the limit is accepted.
    if (const std::uintmax_t size = std::filesystem::file_size(file, error); !error && size > maxDataFileBytes) {
        Log::error(file.string() + ": the file holds " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(maxDataFileBytes) + " a data file may be; it is not read");
        return false;
    }
    try {
        out = json::parse(in, nullptr, true, true);
    } catch (const json::exception& e) {
        // Parse errors, and numbers no double can hold (1e999): the file is refused either way.
        Log::error(file.string() + ": not valid JSON: " + e.what());
        return false;
    }
    return true;
}

// Puts together the list of root descriptions: the base scene's objects first, then the file's
// own, then the overrides on top of both. A base with three objects and a file with two give five,
// the base's at 0 to 2. Nullopt means the named base was unusable, whereas a file without objects
// gives an empty array.
std::optional<json> SceneLoader::sceneObjects(const std::filesystem::path& dataDir, const json& file,
                                              const std::string& source) {
    json objects = json::array();
    if (!file.is_object()) return objects;
    if (auto it = file.find("base"); it != file.end()) {
        if (!it->is_string()) {
            Log::error(source + ": 'base' must be a string");
            return std::nullopt;
        }
        auto base = Resources::read(dataDir, it->get<std::string>(), source, true);
        if (!base) return std::nullopt;
        objects = base->at("objects");
    }
    if (auto it = file.find("objects"); it != file.end()) {
        if (!it->is_array())
            Log::error(source + ": 'objects' must be an array");
        else
            objects.insert(objects.end(), it->begin(), it->end());
    }
    if (auto it = file.find("overrides"); it != file.end()) {
        FieldOverrides overrides(source, [&](const std::string& path) {
            return Resources::read(dataDir, path, source, false);
        });
        overrides.applyToObjects(objects, *it);
    }
    return objects;
}

// Builds the roots of a scene or template file, "object" before the listed ones, and sets fields
// last. With `objects` given, that list is used as it stands and the file's "base", "objects" and
// "overrides" are not read here; with null, the list is assembled from them.
std::vector<GameObject*> SceneLoader::loadJson(Engine& engine, const json& file, const std::string& source,
                                               bool asTemplate, const json* objects) {
    std::vector<GameObject*> roots;
    Builder builder(engine, source, asTemplate);
    if (!file.is_object()) {
        Log::error(source + ": expected a JSON object at the top");
        return roots;
    }
    static const std::set<std::string, std::less<>> known{"objects", "object", "base", "overrides"};
    for (auto it = file.begin(); it != file.end(); ++it)
        if (!known.count(it.key())) Log::error(source + ": unknown key '" + it.key() + "'");
    if (auto it = file.find("object"); it != file.end()) {
        if (GameObject* o = builder.build(*it, nullptr, "object")) roots.push_back(o);
    }
    // The builder's pending fields point into these descriptions until applyFields.
    json ownObjects;
    if (!objects) {
        // An unusable base has already been logged, so it simply counts as an empty list here.
        ownObjects = sceneObjects(engine.config().dataDir, file, source).value_or(json::array());
        objects = &ownObjects;
    }
    std::size_t i = 0;
    for (const json& node : *objects)
        if (GameObject* o = builder.build(node, nullptr, "object " + std::to_string(i++))) roots.push_back(o);
    // `roots` is complete only now, and it is what scene paths are resolved against, so this
    // cannot move into the loops above.
    builder.applyFields(roots);
    return roots;
}

// Copies in two passes: all objects and components first, then each component's fields by way of
// JSON. A reference to a child that is copied late still resolves, because the map is full before
// any field is read. The copy is a root and is returned not yet activated.
GameObject& SceneLoader::copyTree(Engine& engine, const GameObject& original, bool asTemplate) {
    std::map<const GameObject*, GameObject*> map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject& copy = copyObjects(engine, original, nullptr, asTemplate, map, pairs);
    CopyResolver resolver(map);
    for (auto& [from, to] : pairs) {
        json fields = dumpFields(*from);
        // Unknown names are not reported, since the JSON comes from the component's own fields()
        // and not from a file.
        JsonFieldReader reader(resolver, "Instantiate '" + original.path() + "'", false);
        reader.readComponent(*to, fields);
    }
    return copy;
}

nlohmann::json SceneLoader::dumpFields(const Component& component) {
    // Starts as an empty object, so a component without fields gives {} and not null.
    json out = json::object();
    JsonFieldWriter writer(out);
    // fields() is a visitor over mutable members; writing only reads them.
    const_cast<Component&>(component).fields(writer);
    return out;
}

}  // namespace dirtline
