/*
 * Turns a template path into one shared GameObject tree, keeping both the parsed JSON and the
 * built objects for later requests. Load gets the file's JSON through description, which calls
 * read on a miss; read screens the path before touching the disk, and SceneLoader then builds the
 * objects. _descriptions holds parsed files and _loaded holds roots as plain pointers, while
 * adopted objects are owned by _owned. Neither cache stores a failure.
 */
#include "platform/scene/Resources.h"

#include <nlohmann/json.hpp>

#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline {
namespace {

// Template paths come from scene data; keep them to plain relative names inside data/resources/.
bool isPlainPath(std::string_view path) {
    // With std::filesystem, appending an absolute path replaces what stands to its left, so a
    // leading slash would drop dataDir from the final path.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    // "race/Hud" is checked as "race" (start 0, slash 4), then "Hud" (start 5, no slash), which
    // ends the loop. "a//b" fails on its empty middle part.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.'))
                return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

Resources::~Resources() {
    // Templates never awoke, so deleting them calls nothing.
    _owned.clear();
}

void Resources::adopt(std::unique_ptr<GameObject> object) { _owned.push_back(std::move(object)); }

std::shared_ptr<const nlohmann::json> Resources::description(std::string_view path, const std::string& where) {
    if (auto it = _descriptions.find(path); it != _descriptions.end()) return it->second;
    auto json = read(_engine.config().dataDir, path, where, false);
    // A missing or bad file is not remembered, so the next request reads it and logs the error
    // again.
    if (json) _descriptions.emplace(std::string(path), json);
    return json;
}

std::shared_ptr<const nlohmann::json> Resources::read(const std::filesystem::path& dataDir, std::string_view path,
                                                      const std::string& where, bool baseScene) {
    const char* kind = baseScene ? "base scene" : "template";
    if (!isPlainPath(path)) {
        Log::error(where + ": refused " + kind + " path '" + std::string(path) + "'");
        return nullptr;
    }
    // The ending is joined as text, so a dotted name such as "a.b" becomes "a.b.json" and keeps
    // its own last part.
    std::filesystem::path file = dataDir / "resources" / (std::string(path) + ".json");
    if (!std::filesystem::is_regular_file(file)) {
        Log::error(where + ": no " + kind + " '" + std::string(path) + "' (" + file.string() + ")");
        return nullptr;
    }
    auto json = std::make_shared<nlohmann::json>();
    if (!SceneLoader::parseFile(file, *json)) return nullptr;
    if (baseScene) {
        auto objects = json->find("objects");
        if (!json->is_object() || objects == json->end() || !objects->is_array() || json->size() != 1) {
            Log::error(where + ": base scene '" + std::string(path) +
                       "' must hold an \"objects\" list and nothing else (" + file.string() + ")");
            return nullptr;
        }
        return json;
    }
    auto object = json->find("object");
    if (!json->is_object() || object == json->end() || !object->is_object()) {
        Log::error(where + ": template '" + std::string(path) + "' must hold exactly one root object (" +
                   file.string() + ")");
        return nullptr;
    }
    return json;
}

GameObject* Resources::Load(std::string_view path) {
    if (auto it = _loaded.find(path); it != _loaded.end()) return it->second;
    std::shared_ptr<const nlohmann::json> json = description(path, "Resources");
    if (!json) return nullptr;
    const std::string file = (_engine.config().dataDir / "resources" / (std::string(path) + ".json")).string();
    std::vector<GameObject*> roots = SceneLoader::loadJson(_engine, *json, file, true);
    // A file that also carries "objects" yields further roots, and a faulty "object" yields none;
    // both end here without entering _loaded.
    if (roots.size() != 1) return nullptr;
    _loaded.emplace(std::string(path), roots.front());
    return roots.front();
}

}  // namespace dirtline
