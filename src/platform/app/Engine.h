#pragma once
// The engine: owns the live objects, the component registry, the clock, the timed sequences,
// the scene manager, the template resources and the subsystems (UI, animation, physics,
// drawing and sound), and runs the frame loop. Game code reaches it through Component::engine().
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/FileOps.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentLists.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayerTable.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace dirtline {

class Resources;
class SceneManager;

struct EngineConfig {
    std::filesystem::path dataDir = DIRTLINE_SOURCE_DATA_DIR;  // scenes, templates, settings
    std::filesystem::path persistentDataPath;                  // the save store's folder
    FileOps* files = &FileOps::system();                       // under the save store; tests inject faults;
                                                               // must outlive the engine
    bool headless = true;
    // Headless, and nobody reads the screen's state either (no script, no test): work whose only
    // effect is what would be drawn (the HUD's texts, the camera's scenery fade) may be skipped.
    bool unseen = false;
    glm::vec2 screenSize{1280.0f, 720.0f};  // the window's size at start, or the screen's headless
    bool fullscreen = false;                 // the window starts fullscreen
    std::string title;                       // the window's title
};

// A subsystem with hooks at fixed points of the frame. Hooks run in the order systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void onInput() {}          // phase 1, after the devices are read
    virtual void onFixedStep() {}      // after the behaviours' fixed updates: the physics step and its events
    virtual void onAfterUpdate() {}    // after the updates and timed sequences: animators, tweens
    virtual void onDraw() {}           // skipped headless
    virtual void onDestroying(GameObject&) {}             // an object is about to be deleted
    virtual void onComponentDestroying(Component&) {}     // a component alone is about to be deleted
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return _config; }
    ComponentRegistry& registry() { return _registry; }
    Time& time() { return _time; }
    const Time& time() const { return _time; }
    Scheduler& scheduler() { return _scheduler; }
    SceneManager& scenes() { return *_scenes; }
    Resources& resources() { return *_resources; }
    const LayerTable& layers() const { return _layers; }
    LayerTable& layers() { return _layers; }
    glm::vec2 screenSize() const { return _config.screenSize; }
    void setScreenSize(glm::vec2 size) { _config.screenSize = size; }

    // Looked up by type once, then remembered in the type's own slot: wheels and cars ask for the
    // physics every step, and hashing the type's name each time cost more than the asking.
    template <class T>
    T* system() const {
        static const std::size_t slot = _systemSlotCount++;
        if (slot < _systemBySlot.size() && _systemBySlot[slot]) return static_cast<T*>(_systemBySlot[slot]);
        for (const auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                if (slot >= _systemBySlot.size()) _systemBySlot.resize(slot + 1, nullptr);
                _systemBySlot[slot] = t;
                return t;
            }
        return nullptr;
    }
    // The system, or an error naming `what` that ends the calling operation.
    template <class T>
    T& requireSystem(std::string_view what) const {
        if (T* t = system<T>()) return *t;
        throw std::runtime_error("the engine has no " + std::string(what));
    }
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        _systems.push_back(std::move(system));
        _systemBySlot.clear();
        return ref;
    }
    // Puts `system` in the place of the one of its type, which is destroyed after, so the order
    // in which systems run stays as it was; adds it when there is none. Call between frames.
    template <class T>
    T& replaceSystem(std::unique_ptr<T> system) {
        for (auto& s : _systems)
            if (dynamic_cast<T*>(s.get())) {
                T& ref = *system;
                std::unique_ptr<EngineSystem> old = std::exchange(s, std::move(system));
                _systemBySlot.clear();
                return ref;
            }
        return addSystem(std::move(system));
    }

    // Objects. A new object is a root of the active scene unless given a parent.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Deep copy of an object tree (a template or a live object) with its component field values;
    // references inside the copied tree are re-linked to the copy.
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);
    GameObject& Instantiate(const GameObject& original);
    // Takes effect at the end of the frame; the object gets no further updates meanwhile.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Moves the object's root to the set that survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : _objects)
            if (isFindable(*o))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : _objects)
            if (isFindable(*o))
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    // Every live component of type T, kept as components come and go (ComponentLists.h): for
    // what asks each frame. Inactive and doomed ones are in it; skip them with isFindable.
    template <class T>
    const std::vector<T*>& ComponentsOfType() {
        return _componentLists.of<T>(_objects);
    }
    // The first findable component of the list: FindObjectOfType without the search.
    template <class T>
    T* FirstOfType() {
        for (T* t : ComponentsOfType<T>())
            if (isFindable(t->gameObject())) return t;
        return nullptr;
    }
    static bool isFindable(const GameObject& o) { return !o._markedForDestroy && o.activeInHierarchy(); }
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // An active object by name path from a root ("Canvas/Panel/Button").
    GameObject* Find(std::string_view path) const;
    // Like Find, inactive objects included.
    GameObject* FindIncludingInactive(std::string_view path) const;
    std::vector<GameObject*> rootObjects() const;
    std::size_t objectCount() const { return _objects.size(); }

    // The frame loop. frame() advances the clock by the headless frame time.
    void frame();
    void frame(double frameTime);
    void runFrames(int count);
    void runSeconds(double seconds);
    void Quit() { _quitRequested = true; }
    // The scene the boot scene should go on to instead of its usual one (the command line's
    // --scene); handed out once, so a later return through the boot scene goes the usual way.
    void setStartSceneOverride(std::string name) { _startSceneOverride = std::move(name); }
    std::optional<std::string> takeStartSceneOverride() { return std::exchange(_startSceneOverride, std::nullopt); }
    bool quitRequested() const { return _quitRequested; }
    // Raised when the window loses the input focus or the app is sent to the background.
    Event<> OnFocusLost;

    // Runs one engine call into game code, logging what it throws with object, component and
    // operation; returns false when it threw.
    template <class F>
    bool invoke(const Component& component, std::string_view operation, F&& call) {
        try {
            call();
            return true;
        } catch (const std::exception& e) {
            logCallError(component, operation, e.what());
        } catch (...) {
            logCallError(component, operation, "unknown exception");
        }
        return false;
    }
    void logCallError(const Component& component, std::string_view operation, std::string_view what);

    // Hooks for the scene loader and resources: objects built with these wait for activate().
    GameObject& createUnactivated(std::string name, Transform* parent, bool isTemplate);
    void activate(GameObject& root);
    void behaviourEnabledChanged(Behaviour& b);
    void objectActiveChanged(GameObject& o);
    void componentAdded(GameObject& o, Component& c);
    // Destroys every object that does not survive scene loads (at once; end of frame only).
    void destroySceneObjects();

private:
    void setActiveTree(GameObject& o, bool wasActive);
    void awakeAndEnable(GameObject& o);
    void callEnable(Behaviour& b);
    void callDisable(Behaviour& b);
    void mergeIncoming();
    void runStarts();
    void forget(Behaviour* b);
    template <class F>
    void forEachBehaviour(unsigned phase, std::string_view operation, F&& call);
    void fixedStep();
    void pausedFrame();
    void endOfFrame();
    void destroyMarked();
    void deleteObjects(const std::vector<GameObject*>& roots);
    void scrubReferences(const std::unordered_set<const GameObject*>& objects,
                         const std::unordered_set<const Component*>& components);

    EngineConfig _config;
    ComponentRegistry _registry;
    LayerTable _layers;
    Time _time;
    Scheduler _scheduler;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Resources> _resources;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    mutable std::vector<EngineSystem*> _systemBySlot;  // by the slot system<T>() gives each type
    inline static std::size_t _systemSlotCount = 0;

    std::vector<std::unique_ptr<GameObject>> _objects;  // live objects, creation order
    ComponentLists _componentLists;
    // The behaviours the frame loop calls, one list per phase (in EngineCalls bit order), holding
    // those whose class implements it; sorted by (order, id), null once destroyed.
    std::array<std::vector<Behaviour*>, 3> _callLists;
    std::vector<Behaviour*> _incoming;                  // created since the last merge
    std::vector<Behaviour*> _startPending;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::uint64_t _nextId = 1;
    bool _quitRequested = false;
    std::optional<std::string> _startSceneOverride;
};

}  // namespace dirtline
