#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the parent-child links.
// World values are computed from the chain of parents on request; nothing is cached.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }

    glm::vec3 localPosition = glm::vec3(0.0f);
    glm::quat localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 localScale = glm::vec3(1.0f);

    // Inline, with TransformPoint: the cars read poses many times a step, and through a call each
    // returned vector makes a round trip in memory.
    glm::vec3 position() const { return _parent ? _parent->TransformPoint(localPosition) : localPosition; }
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const { return _parent ? _parent->rotation() * localRotation : localRotation; }
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(eulerDegrees(degrees)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    // Points go through the chain one level at a time (scale, turn, move), the same T * R * S as
    // the matrix without building and multiplying 4x4 matrices.
    glm::vec3 TransformPoint(const glm::vec3& local) const {
        glm::vec3 p = localPosition + localRotation * (localScale * local);
        return _parent ? _parent->TransformPoint(p) : p;
    }
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(rotation()) * world;
    }
    void Translate(const glm::vec3& world) { setPosition(position() + world); }
    void Rotate(const glm::vec3& eulerDegreesLocal) { localRotation = localRotation * eulerDegrees(eulerDegreesLocal); }

    Transform* parent() const { return _parent; }
    // Re-parents; keeps the world pose when worldPositionStays is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    const std::vector<Transform*>& children() const { return _children; }
    std::size_t childCount() const { return _children.size(); }
    Transform* GetChild(std::size_t i) const { return _children.at(i); }
    std::size_t GetSiblingIndex() const;
    // A child by name path ("Panel/Button"), inactive children included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace dirtline
