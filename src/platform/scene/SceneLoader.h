#pragma once
// Builds objects from JSON descriptions (scene files and templates) and copies object trees.
//
// Object: {"name", "tag", "layer" (name or number), "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": T, "enabled": b, <field>: value...}], "children": [...]}.
// Component fields go through each component's fields(); a reference is the referenced object's
// path ("Canvas/Panel/Button") among the objects of the same file. Problems are logged as errors
// naming the file, the object path, the component and the field, and loading goes on without the
// faulty part.
//
// An object entry {"template": "race/Hud", ...} is built from that template's description in
// data/resources/ as part of the file: the entry's other keys replace the template's (name, pose,
// tag, layer, active) or add to them (components, children), and references resolve by path in
// both directions; inside the template, paths under its own root name find its own objects, and
// in a template nested in another, the enclosing template's root name finds that one's.
// The entry's "overrides" change fields of the template's components for this copy only (see
// FieldOverrides.h); the shared template keeps its values.
//
// A scene file {"base": "race/TrackScene", "overrides": {...}} is that base scene with its fields
// changed the same way; it may add "objects" of its own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dirtline {

class Engine;
class GameObject;

class SceneLoader {
public:
    // The largest scene, template or description is a few tens of kilobytes: a file beyond this is
    // not one of ours, and is refused rather than read whole.
    static constexpr std::uintmax_t maxDataFileBytes = 4u << 20;
    // Reads a JSON file (comments allowed); false, logged, when it cannot be read, is larger than
    // maxDataFileBytes, or cannot be parsed.
    static bool parseFile(const std::filesystem::path& file, nlohmann::json& out);
    // Builds the objects of a parsed file ({"objects": [...]} or {"object": {...}}), unactivated;
    // the caller activates the roots it gets back. `objects`, when given, is the file's
    // sceneObjects() already worked out.
    static std::vector<GameObject*> loadJson(Engine& engine, const nlohmann::json& file, const std::string& source,
                                             bool asTemplate, const nlohmann::json* objects = nullptr);
    // The root object descriptions a scene file builds: its base scene's ("base": a file in
    // data/resources/ holding {"objects": [...]}), then its own "objects", with its "overrides"
    // applied (paths start at a root object's name). Template entries stay unexpanded. Nothing,
    // logged, when the base scene cannot be read.
    static std::optional<nlohmann::json> sceneObjects(const std::filesystem::path& dataDir,
                                                      const nlohmann::json& file, const std::string& source);
    // Deep copy, unactivated; references into the copied tree point at the copy.
    static GameObject& copyTree(Engine& engine, const GameObject& original, bool asTemplate);
    // The fields of one component as JSON, for debugging.
    static nlohmann::json dumpFields(const class Component& component);
};

}  // namespace dirtline
