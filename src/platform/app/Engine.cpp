// Objects and their lifecycle. Objects are kept flat in creation order; behaviours are kept in
// one list sorted by (execution order of their type, creation order), which is the order of
// every phase. Behaviours created during a phase join that list at the next phase boundary, so a
// phase never walks a list that changes under it. Awake and OnEnable run when an object becomes
// active (at once, or at the end of a scene or template build so that every field and reference
// is set first); Start runs at the next phase boundary; destruction waits for the end of the frame.
#include "platform/app/Engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/app/EngineComponents.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace dirtline {
namespace {

// Declared ahead of its definition at the end of the file because mergeIncoming() and runStarts()
// both sort with it; one shared rule keeps the Start order and the phase order the same.
bool runsBefore(const Behaviour* a, const Behaviour* b);

// Clears the reference fields that point at objects or components about to be deleted, so that
// a survivor reads null instead of a dangling pointer.
class ReferenceScrubber : public FieldVisitor {
public:
    // Keeps references to the two sets, not copies, so the sets must outlive the visitor.
    // scrubReferences() builds one on its stack for a single pass.
    ReferenceScrubber(const std::unordered_set<const GameObject*>& objects,
                      const std::unordered_set<const Component*>& components)
        : _objects(objects), _components(components) {}
    void value(std::string_view, bool&) override {}
    void value(std::string_view, int&) override {}
    void value(std::string_view, float&) override {}
    void value(std::string_view, std::string&) override {}
    void value(std::string_view, glm::vec2&) override {}
    void value(std::string_view, glm::vec3&) override {}
    void value(std::string_view, glm::vec4&) override {}
    void objectRef(std::string_view, GameObject*& v) override {
        if (v && _objects.count(v)) v = nullptr;
    }
    // A component is doomed either by itself or through its object, so deleteObjects() need only
    // pass the objects. The test reads the pointed-at component, so the scrub has to run while the
    // doomed ones are still in memory.
    void componentRef(std::string_view, Component*& v, const ComponentFinder&) override {
        if (v && (_components.count(v) || _objects.count(&v->gameObject()))) v = nullptr;
    }
    bool beginStruct(std::string_view) override { return true; }
    void endStruct() override {}
    // Hands back the size it was given, so the scrub asks for no change of length: a doomed entry
    // turns null instead of being taken out.
    std::optional<std::size_t> beginList(std::string_view, std::size_t size) override { return size; }
    void endList() override {}
    void beginElement(std::size_t) override {}
    void endElement() override {}

private:
    const std::unordered_set<const GameObject*>& _objects;
    const std::unordered_set<const Component*>& _components;
};

// Lists a parent before its children and appends without clearing, so deleteObjects() can gather
// several trees into one vector.
void preOrder(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* child : o.transform().children()) preOrder(child->gameObject(), out);
}

}  // namespace

// The scheduler is given the address of the clock's time field and so follows the engine's own
// clock. The subsystems are installed last, since they receive an engine whose layers, scenes and
// resources are already in place.
Engine::Engine(EngineConfig config)
    : _config(std::move(config)), _scheduler(&_time.time) {
    _layers.load(_config.dataDir / "layers.json");
    _scenes = std::make_unique<SceneManager>(*this);
    _resources = std::make_unique<Resources>(*this);
    installEngineParts(*this);
}

// Marks and queues only the roots; deleteObjects() reaches the children by walking down from them.
// The objects go while the subsystems still exist to hear onDestroying(). The resources are then
// released by hand, because member order alone would destroy _systems, declared later, before
// them.
Engine::~Engine() {
    for (const auto& o : _objects)
        if (!o->transform().parent() && !o->_markedForDestroy) {
            o->_markedForDestroy = true;
            _destroyQueue.push_back(o.get());
        }
    destroyMarked();
    _resources.reset();
}

// A template is owned by the resources and never enters _objects, so the searches here don't see
// it. A live object starts with _pendingActivation set, which makes componentAdded() hold back
// Awake until activate(). The reference stays valid after the move, since only the owning pointer
// moves.
GameObject& Engine::createUnactivated(std::string name, Transform* parent, bool isTemplate) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *object;
    o._id = _nextId++;
    o._isTemplate = isTemplate;
    o._pendingActivation = !isTemplate;
    if (isTemplate)
        _resources->adopt(std::move(object));
    else
        _objects.push_back(std::move(object));
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

// Activated while still new, so a behaviour added afterwards gets its Awake directly from
// componentAdded().
GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject& o = createUnactivated(std::move(name), parent, false);
    activate(o);
    return o;
}

GameObject& Engine::Instantiate(const GameObject& original) {
    GameObject& copy = SceneLoader::copyTree(*this, original, false);
    activate(copy);
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation) {
    GameObject& copy = SceneLoader::copyTree(*this, original, false);
    // The pose is set before activate(), so that Awake and OnEnable already see it.
    copy.transform().localPosition = position;
    copy.transform().localRotation = rotation;
    activate(copy);
    return copy;
}

// Registers a live object's component and, for a behaviour, fixes its id, order and phases once.
// It queues for the call lists and for Start even while inactive. Awake runs here only on an
// active object that isn't waiting for activate(); otherwise awakeAndEnable() makes it up later.
void Engine::componentAdded(GameObject& o, Component& c) {
    if (!o._isTemplate) _componentLists.added(c);
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b || o._isTemplate) return;
    b->_id = _nextId++;
    b->_order = _registry.executionOrder(c.typeName());
    b->_calls = b->engineCalls();
    _incoming.push_back(b);
    _startPending.push_back(b);
    if (!o._pendingActivation && o.activeInHierarchy() && !o._markedForDestroy) {
        b->_awoken = true;
        invoke(*b, "Awake", [b] { b->Awake(); });
        // Read after Awake, which may have disabled the behaviour or destroyed its object.
        if (b->_enabled && !o._markedForDestroy) callEnable(*b);
    }
}

void Engine::activate(GameObject& root) {
    std::vector<GameObject*> tree;
    preOrder(root, tree);
    // Every flag is cleared before the first Awake, so an Awake that adds a component to an object
    // further down the tree, or enables one there, is not ignored as still pending.
    for (GameObject* o : tree) o->_pendingActivation = false;
    for (GameObject* o : tree)
        if (o->activeInHierarchy()) awakeAndEnable(*o);
}

void Engine::awakeAndEnable(GameObject& o) {
    // Goes by index and reads the size each round, because an Awake may add components and move
    // the vector's storage. Those were already handled by componentAdded(), and their _awoken and
    // _enableCalled flags keep them from being called twice.
    for (std::size_t i = 0; i < o._components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o._components[i].get());
        if (!b || b->_destroyed || o._markedForDestroy) continue;
        if (!b->_awoken) {
            b->_awoken = true;
            invoke(*b, "Awake", [b] { b->Awake(); });
        }
        if (b->_enabled && !b->_enableCalled && !o._markedForDestroy && o.activeInHierarchy()) callEnable(*b);
    }
}

void Engine::callEnable(Behaviour& b) {
    // Set before the call, so that a behaviour disabling itself inside OnEnable is seen as enabled
    // and gets its matching OnDisable.
    b._enableCalled = true;
    invoke(b, "OnEnable", [&b] { b.OnEnable(); });
}

void Engine::callDisable(Behaviour& b) {
    b._enableCalled = false;
    invoke(b, "OnDisable", [&b] { b.OnDisable(); });
}

void Engine::behaviourEnabledChanged(Behaviour& b) {
    GameObject& o = b.gameObject();
    // Nothing is lost by returning here for a pending or inactive object: awakeAndEnable() reads
    // _enabled when the object becomes active.
    if (o._isTemplate || o._pendingActivation || b._destroyed || !o.activeInHierarchy()) return;
    if (b._enabled) {
        if (!b._awoken) {
            b._awoken = true;
            invoke(b, "Awake", [&b] { b.Awake(); });
        }
        if (!b._enableCalled && b._enabled) callEnable(b);
    } else if (b._enableCalled) {
        callDisable(b);
    }
}

// Takes the earlier state to be the opposite of the present one, so it has to be called after the
// flag has changed.
void Engine::objectActiveChanged(GameObject& o) { setActiveTree(o, !o.activeInHierarchy()); }

void Engine::setActiveTree(GameObject& o, bool wasActive) {
    // Only descendants whose own flags are all on change state along with `o`.
    std::vector<GameObject*> affected;
    // Children are pushed in reverse so that they pop in their own order: for A and B, B goes in
    // first and A comes out first. The whole list is gathered before any hook runs, as a hook may
    // change the tree.
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        // The object itself is exempt, since its own flag may be the one just turned off.
        if (current != &o && !current->_active) continue;
        affected.push_back(current);
        auto& children = current->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* a : affected) {
        if (wasActive) {
            for (std::size_t i = 0; i < a->_components.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(a->_components[i].get()); b && b->_enableCalled) callDisable(*b);
        } else {
            awakeAndEnable(*a);
        }
    }
}

void Engine::Destroy(GameObject& object) {
    if (object._isTemplate) {
        Log::error("Destroy: '" + object.path() + "' is a template and cannot be destroyed");
        return;
    }
    if (object._markedForDestroy) return;
    // The whole tree is marked at once, which hides it from the searches and stops its Starts, but
    // only the top is queued. Nothing is deleted yet, so pointers held by running code stay valid
    // until destroyMarked().
    std::vector<GameObject*> tree;
    preOrder(object, tree);
    for (GameObject* o : tree) o->_markedForDestroy = true;
    _destroyQueue.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.gameObject()._isTemplate) return;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->_destroyed) return;
        b->_destroyed = true;  // no further calls; OnDisable and OnDestroy come at the end of the frame
    }
    _componentDestroyQueue.push_back(&component);
}

// The flag goes on the root because destroySceneObjects() tests only roots; a kept root keeps all
// its children.
void Engine::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject()._persistent = true; }

void Engine::destroySceneObjects() {
    for (const auto& o : _objects)
        if (!o->transform().parent() && !o->_persistent) Destroy(*o);
    destroyMarked();
}

void Engine::destroyMarked() {
    // OnDestroy may destroy further objects; keep going until nothing is left.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        // The queues are swapped into locals, since the hooks below may add to them; what they add
        // is taken by the next round.
        std::vector<Component*> components;
        components.swap(_componentDestroyQueue);
        for (Component* c : components) {
            GameObject& owner = c->gameObject();
            if (owner._markedForDestroy) continue;  // goes with its object
            for (const auto& s : _systems) s->onComponentDestroying(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->_enableCalled) callDisable(*b);
                if (b->_awoken) invoke(*b, "OnDestroy", [b] { b->OnDestroy(); });
                _scheduler.stopOwner(b);
                forget(b);
                std::erase(_startPending, b);
            }
            // Must come before the component is deleted, for the scrubber reads the owner of each
            // component it is asked about.
            scrubReferences({}, {c});
            _componentLists.removed(*c);
            owner.destroyComponentNow(c);
        }
        std::vector<GameObject*> roots;
        roots.swap(_destroyQueue);
        // A root destroyed under another doomed root goes with it.
        std::erase_if(roots, [](GameObject* r) {
            // If a child is destroyed first and its parent afterwards, both are queued. The child
            // is dropped here, as the walk from the parent finds it; kept, it would be listed
            // twice and get its hooks twice.
            for (Transform* t = r->transform().parent(); t; t = t->parent())
                if (t->gameObject()._markedForDestroy) return true;
            return false;
        });
        if (!roots.empty()) deleteObjects(roots);
    }
}

// Works in passes over all the trees together: each OnDisable, then each OnDestroy, then the
// subsystems, and the memory last. A hook can therefore still reach any other object that is dying
// with it.
void Engine::deleteObjects(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> tree;
    for (GameObject* root : roots) preOrder(*root, tree);
    std::vector<Behaviour*> dying;
    for (GameObject* o : tree)
        for (const auto& c : o->_components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) dying.push_back(b);
    for (Behaviour* b : dying)
        if (b->_enableCalled) callDisable(*b);
    for (Behaviour* b : dying) {
        b->_destroyed = true;
        if (b->_awoken) invoke(*b, "OnDestroy", [b] { b->OnDestroy(); });
        _scheduler.stopOwner(b);
    }
    for (GameObject* o : tree) {
        for (const auto& s : _systems) s->onDestroying(*o);
        for (const auto& c : o->_components) _componentLists.removed(*c);
    }
    std::unordered_set<const Behaviour*> gone(dying.begin(), dying.end());
    // Slots are set to null, not erased; mergeIncoming() drops them when it next adds to that
    // list.
    for (auto& list : _callLists)
        for (Behaviour*& b : list)
            if (b && gone.count(b)) b = nullptr;
    std::erase_if(_incoming, [&](Behaviour* b) { return gone.count(b) > 0; });
    std::erase_if(_startPending, [&](Behaviour* b) { return gone.count(b) > 0; });
    // Detaches the roots so that a surviving parent does not keep a deleted child in its list.
    for (GameObject* root : roots) root->transform().SetParent(nullptr, false);
    std::unordered_set<const GameObject*> doomed(tree.begin(), tree.end());
    scrubReferences(doomed, {});
    // Here the objects are really freed, so every step that reads them has to stand above this
    // line.
    std::erase_if(_objects, [&](const std::unique_ptr<GameObject>& o) { return doomed.count(o.get()) > 0; });
}

// Visits the fields of every surviving component, so its cost grows with the whole scene.
// deleteObjects() calls it once for all its roots; a component destroyed alone costs a full pass
// of its own.
void Engine::scrubReferences(const std::unordered_set<const GameObject*>& objects,
                             const std::unordered_set<const Component*>& components) {
    ReferenceScrubber scrubber(objects, components);
    for (const auto& o : _objects) {
        if (objects.count(o.get())) continue;
        for (const auto& c : o->_components)
            if (!components.count(c.get())) c->fields(scrubber);
    }
}

// Sorts only the newcomers and merges them into each list in one linear pass. With (order, id)
// pairs, a list of (0, 5), (10, 3) joined by (0, 9) becomes (0, 5), (0, 9), (10, 3).
void Engine::mergeIncoming() {
    if (_incoming.empty()) return;
    std::sort(_incoming.begin(), _incoming.end(), runsBefore);
    std::vector<Behaviour*> joining, merged;
    for (std::size_t phase = 0; phase < _callLists.size(); ++phase) {
        std::vector<Behaviour*>& list = _callLists[phase];
        joining.clear();
        // Phases 0, 1 and 2 test the bits 1, 2 and 4. Picking from the sorted newcomers leaves the
        // chosen ones sorted, as the merge requires.
        for (Behaviour* b : _incoming)
            if (b->receives(1u << phase)) joining.push_back(b);
        if (joining.empty()) continue;
        // The nulls left by destroyed behaviours must go first, because runsBefore() dereferences
        // both its arguments.
        std::erase(list, nullptr);
        merged.clear();
        merged.reserve(list.size() + joining.size());
        std::merge(list.begin(), list.end(), joining.begin(), joining.end(), std::back_inserter(merged), runsBefore);
        list.swap(merged);
    }
    _incoming.clear();
}

void Engine::forget(Behaviour* b) {
    for (auto& list : _callLists) std::replace(list.begin(), list.end(), b, static_cast<Behaviour*>(nullptr));
    std::erase(_incoming, b);
}

void Engine::runStarts() {
    // A Start may create objects whose Start is due in the same pass.
    while (true) {
        std::vector<Behaviour*> due;
        // Behaviours that are inactive or disabled now stay in _startPending and are looked at
        // again on a later call.
        for (Behaviour* b : _startPending)
            if (!b->_started && !b->_destroyed && !b->gameObject()._markedForDestroy && b->isActiveAndEnabled())
                due.push_back(b);
        if (due.empty()) return;
        std::sort(due.begin(), due.end(), runsBefore);
        // Marked before any Start runs, so the next round can't collect them again; a Start that
        // throws is logged and not repeated.
        for (Behaviour* b : due) b->_started = true;
        std::erase_if(_startPending, [](Behaviour* b) { return b->_started; });
        // Checked again, since an earlier Start of this batch may have destroyed a later one.
        for (Behaviour* b : due)
            if (!b->_destroyed && !b->gameObject()._markedForDestroy && b->isActiveAndEnabled())
                invoke(*b, "Start", [b] { b->Start(); });
    }
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : _objects)
        if (isFindable(*o) && o->CompareTag(tag)) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : _objects)
        if (isFindable(*o) && o->CompareTag(tag)) out.push_back(o.get());
    return out;
}

GameObject* Engine::FindIncludingInactive(std::string_view path) const {
    // "Canvas/Panel/Button" splits into the root name "Canvas" and the rest "Panel/Button". If
    // several roots share the name, the next is tried when the rest isn't found under the first.
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& o : _objects) {
        if (o->transform().parent() || o->_markedForDestroy || o->name() != rootName) continue;
        if (Transform* t = o->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Engine::Find(std::string_view path) const {
    GameObject* o = FindIncludingInactive(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

std::vector<GameObject*> Engine::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : _objects)
        if (!o->transform().parent() && !o->_markedForDestroy) out.push_back(o.get());
    return out;
}

void Engine::logCallError(const Component& component, std::string_view operation, std::string_view what) {
    Log::error(component.gameObject().path() + " (" + std::string(component.typeName()) + ") " +
               std::string(operation) + ": " + std::string(what));
}

namespace {
// Lower execution order first, then the older one: (0, 7) comes before (0, 9), and both before (5,
// 2). Ids come from one rising counter, so two behaviours never tie and the order is the same on
// every sort.
bool runsBefore(const Behaviour* a, const Behaviour* b) {
    return a->executionOrder() != b->executionOrder() ? a->executionOrder() < b->executionOrder()
                                                      : a->creationId() < b->creationId();
}
}  // namespace

}  // namespace dirtline
