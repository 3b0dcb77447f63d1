/*
 * Keeps an object's place in the tree, its components and its cached active state consistent, and
 * tells the engine when any of that calls for lifecycle work. A change of the object's own flag or
 * of its parent first refreshes the cached state down the subtree, then notifies the engine once,
 * for the topmost object. Templates and objects still being built update the cache but notify
 * nobody. The bodies of two small field-visiting helpers are here too, as they need the complete
 * object type.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/app/Engine.h"

namespace dirtline {

GameObject::GameObject(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() {
    // Children are owned by the engine or the resources, not by their parent: only unlink here.
    if (_transform.parent()) {
        auto& siblings = _transform.parent()->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &_transform), siblings.end());
    }
    // Orphans become roots, so their state no longer depends on this object: a child switched on
    // under an inactive parent turns active in the hierarchy here, without a call to the engine.
    for (Transform* child : _transform._children) {
        child->_parent = nullptr;
        child->gameObject().refreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool active) {
    if (active == _active) return;
    // Taken before the flag changes, because the engine hears only of a real change: under an
    // inactive parent the flag flips but the hierarchy state stays false.
    bool before = activeInHierarchy();
    _active = active;
    refreshActiveInHierarchy();
    if (!_isTemplate && !_pendingActivation && before != activeInHierarchy()) _engine->objectActiveChanged(*this);
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer must be set before the engine is told, since the component reaches its
    // transform and engine through it.
    c->_gameObject = this;
    _components.push_back(std::move(component));
    _engine->componentAdded(*this, *c);
    return c;
}

std::size_t GameObject::componentIndex(const Component* c) const {
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (_components[i].get() == c) return i;
    // The list size means not found, so a caller must compare before indexing.
    return _components.size();
}

void GameObject::destroyComponentNow(Component* component) {
    _components.erase(std::remove_if(_components.begin(), _components.end(),
                                     [component](const auto& c) { return c.get() == component; }),
                      _components.end());
}

bool GameObject::SendMessage(std::string_view operation) {
    bool received = false;
    // Operations may add components; walk by index.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        // This reference survives additions during the call: a growing vector moves the owning
        // pointers, not the components.
        Component& c = *_components[i];
        OperationTable table;
        c.operations(table);
        const Operation* op = table.find(operation);
        if (!op || op->argumentKind != 0) continue;
        received = true;
        _engine->invoke(c, operation, [&] { op->call(Argument{}); });
    }
    return received;
}

std::string GameObject::path() const {
    std::string p = _name;
    // Each ancestor is put in front: Gun, then Arm/Gun, then Player/Arm/Gun.
    for (const Transform* t = _transform.parent(); t; t = t->parent()) p = t->gameObject()._name + "/" + p;
    return p;
}

bool GameObject::isPersistent() const {
    return const_cast<Transform&>(_transform).root().gameObject()._persistent;
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = _transform.parent();
    bool active = _active && (!parent || parent->gameObject()._activeInHierarchy);
    if (active == _activeInHierarchy) return;  // so is every child's
    _activeInHierarchy = active;
    for (Transform* child : _transform._children) child->gameObject().refreshActiveInHierarchy();
}

void GameObject::onParentChanged(bool wasActiveInHierarchy) {
    // Moving under an inactive parent (or out from under one) enables or disables the subtree.
    if (!_isTemplate && !_pendingActivation && wasActiveInHierarchy != activeInHierarchy())
        _engine->objectActiveChanged(*this);
}

void FieldVisitor::transformRef(std::string_view name, Transform*& v) {
    // Passes through the object both ways, so null stays null and a visitor that only reads leaves
    // the transform as it was.
    GameObject* object = v ? &v->gameObject() : nullptr;
    objectRef(name, object);
    v = object ? &object->transform() : nullptr;
}

Component* ComponentFinder::find(GameObject& object) const {
    for (const auto& c : object.components())
        if (accepts(c.get())) return c.get();
    return nullptr;
}

}  // namespace dirtline
