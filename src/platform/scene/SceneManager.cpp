/*
 * Switches between scenes known by file name, separating the request from the actual change.
 * LoadScene only records a name, performPendingLoad consumes it, and loadNow reads the new scene
 * completely before it destroys the old one. The name list is filled once, at construction, so
 * files added later are not found.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline {

SceneManager::SceneManager(Engine& engine) : _engine(engine) {
    std::error_code ec;
    std::filesystem::path folder = engine.config().dataDir / "scenes";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") _names.push_back(entry.path().stem());
    // An unreadable folder gives an empty iteration and sets ec, so the manager exists with no
    // scenes.
    if (ec) Log::error("Scene list: cannot read " + folder.string() + ": " + ec.message());
    std::sort(_names.begin(), _names.end());
}

bool SceneManager::exists(std::string_view name) const {
    return std::find(_names.begin(), _names.end(), name) != _names.end();
}

void SceneManager::LoadScene(std::string_view name) {
    if (!exists(name)) {
        Log::error("LoadScene: no scene named '" + std::string(name) + "' in the scene list");
        return;
    }
    // A later request in the same frame replaces an earlier one.
    _pending = std::string(name);
}

bool SceneManager::performPendingLoad() {
    if (!_pending) return false;
    std::string name = std::move(*_pending);
    // Cleared before loading, so a request made during the load is kept for the next call.
    _pending.reset();
    return loadNow(name);
}

bool SceneManager::loadNow(std::string_view name) {
    if (!exists(name)) {
        Log::error("LoadScene: no scene named '" + std::string(name) + "' in the scene list");
        return false;
    }
    std::filesystem::path file = _engine.config().dataDir / "scenes" / (std::string(name) + ".json");
    nlohmann::json scene;
    // A scene file that cannot be read leaves the current scene running.
    if (!SceneLoader::parseFile(file, scene)) return false;
    // So does one whose base scene cannot be read: a scene without it would be an empty world.
    std::optional<nlohmann::json> objects = SceneLoader::sceneObjects(_engine.config().dataDir, scene, file.string());
    if (!objects) return false;
    _engine.destroySceneObjects();
    // Name and count change before objects are built and activated, so code running then already
    // sees the new scene.
    _active = std::string(name);
    ++_loadCount;
    std::vector<GameObject*> roots = SceneLoader::loadJson(_engine, scene, file.string(), false, &*objects);
    for (GameObject* root : roots) _engine.activate(*root);
    return true;
}

}  // namespace dirtline
