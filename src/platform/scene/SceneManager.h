#pragma once
// Scenes by name. The list of scenes is the set of files in data/scenes/; a load requested with
// LoadScene takes effect at the end of the frame: every object that does not survive scene loads
// is destroyed and the new scene's objects are created. A name outside the list is an error and
// never a file path; a scene file, or the base scene it builds on, that cannot be read leaves the
// current scene running.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dirtline {

class Engine;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);

    void LoadScene(std::string_view name);
    bool exists(std::string_view name) const;
    const std::vector<std::string>& sceneNames() const { return _names; }
    const std::string& activeSceneName() const { return _active; }
    const std::optional<std::string>& pendingLoad() const { return _pending; }
    // How many scene loads have taken effect.
    std::uint64_t loadCount() const { return _loadCount; }

    // Replaces the scene now; only the engine (end of frame) and the boot call this.
    bool loadNow(std::string_view name);
    bool performPendingLoad();

private:
    Engine& _engine;
    std::vector<std::string> _names;
    std::string _active;
    std::optional<std::string> _pending;
    std::uint64_t _loadCount = 0;
};

}  // namespace dirtline
