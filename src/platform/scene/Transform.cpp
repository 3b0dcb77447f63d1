/*
 * Keeps each object's pose relative to its parent and derives world values by walking up the
 * parent chain on demand. Setters turn a world value back into a local one through the parent, and
 * SetParent maintains the tree that these walks depend on.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"

namespace dirtline {

void Transform::setPosition(const glm::vec3& world) {
    localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = _parent ? glm::inverse(_parent->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * localScale : localScale; }

glm::mat4 Transform::localToWorldMatrix() const {
    // Read from right to left: scale, then rotate, then translate.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

// Undoes the outermost parent first, then each step in reverse. With position (10,0,0), scale 2
// and no rotation, (14,0,0) becomes (2,0,0). Scale components must not be zero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation) * (p - localPosition)) / localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing a descendant as parent keeps the tree free of loops, without which root() and the
    // world getters would not end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(*this))) return;
    bool wasActive = _owner->activeInHierarchy();
    // World pose and active state must be read before relinking, as both depend on the old parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    _owner->refreshActiveInHierarchy();
    // Without this the local pose is kept and the object moves with its new parent. Local scale is
    // unchanged either way.
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    _owner->onParentChanged(wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Takes the first child with a matching name at each level and never goes back to try a namesake.
// An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace dirtline
