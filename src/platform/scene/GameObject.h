#pragma once
// A named, tagged object in a scene: a Transform and a list of components. Objects are owned by
// the Engine (live objects) or by Resources (templates, which never receive lifecycle calls).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace dirtline {

class Engine;

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }

    bool activeSelf() const { return _active; }
    // Asked for every behaviour in every phase of every frame, so it is kept up to date (on
    // SetActive and SetParent) instead of read off the chain of parents each time.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Engine& engine() const { return *_engine; }

    // Adds a component; on a live, active object its Awake and OnEnable run at once.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(addComponent(std::make_unique<T>()));
    }
    Component* addComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object, then its children depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : _transform.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    std::size_t componentIndex(const Component* c) const;

    // Calls the parameterless operation `name` on every component of this object that declares
    // it; returns whether one did.
    bool SendMessage(std::string_view operation);

    // "Root/Child/Grandchild".
    std::string path() const;
    std::uint64_t id() const { return _id; }
    bool isTemplate() const { return _isTemplate; }
    bool isPersistent() const;
    bool markedForDestroy() const { return _markedForDestroy; }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneLoader;
    friend class Resources;
    void onParentChanged(bool wasActiveInHierarchy);
    void refreshActiveInHierarchy();  // this object's and its subtree's, from their parents
    void destroyComponentNow(Component* component);

    Engine* _engine;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _active = true;
    bool _activeInHierarchy = true;  // _active of this object and of every parent
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::uint64_t _id = 0;
    bool _isTemplate = false;
    bool _persistent = false;        // on roots: survives scene loads
    bool _markedForDestroy = false;
    bool _pendingActivation = false; // being built: lifecycle waits until it is complete
};

inline Transform& Component::transform() const { return _gameObject->transform(); }
inline Engine& Component::engine() const { return _gameObject->engine(); }
inline const std::string& Component::tag() const { return _gameObject->tag(); }
inline bool Component::CompareTag(std::string_view t) const { return _gameObject->CompareTag(t); }

}  // namespace dirtline
