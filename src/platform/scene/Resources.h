#pragma once
// Object templates in data/resources/, found by path ("vehicles/" + name). A template is loaded
// once and shared: tuning written into it reaches every later copy. Templates receive no
// lifecycle calls; Engine::Instantiate makes live copies.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dirtline {

class Engine;
class GameObject;

class Resources {
public:
    explicit Resources(Engine& engine) : _engine(engine) {}
    ~Resources();

    // The shared template, or null (logged) when no such template exists or it cannot be loaded.
    GameObject* Load(std::string_view path);
    // The parsed file of a template ({"object": {...}}), for scene entries that build their object
    // from it; null (logged, naming `where`) when the path is refused or the file is missing or bad.
    std::shared_ptr<const nlohmann::json> description(std::string_view path, const std::string& where);
    // Reads data/resources/<path>.json under `dataDir` without keeping it: a template
    // ({"object": {...}}) or, with `baseScene`, a base scene ({"objects": [...]}) that scene files
    // build on. Null, logged naming `where`, when the path is refused or the file missing or bad.
    static std::shared_ptr<const nlohmann::json> read(const std::filesystem::path& dataDir, std::string_view path,
                                                      const std::string& where, bool baseScene);
    // Every object of a template tree, to keep them alive.
    void adopt(std::unique_ptr<GameObject> object);

private:
    Engine& _engine;
    std::map<std::string, GameObject*, std::less<>> _loaded;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> _descriptions;
    std::vector<std::unique_ptr<GameObject>> _owned;
};

}  // namespace dirtline
