#include "platform/physics/Collider.h"

#include <string>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace dirtline {

Collider::Collider() : _state(std::make_unique<State>()) {}

Collider::~Collider() {
    // Only reached in the world if OnDisable never ran; the derived part is gone, so no events.
    if (_state->world) _state->world->leave(*this, false);
}

void Collider::fields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("center", center);
}

void Collider::OnEnable() {
    if (Physics* physics = engine().system<Physics>()) physics->world().join(*this);
}

void Collider::OnDisable() {
    if (_state->world) _state->world->leave(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_state->body) return _state->body;
    // Static, or not placed in the world (yet, or any more): the body it would join.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::rebuild() {
    if (_state->world) _state->world->requestRebuild(*this);
}

void BoxCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("size", size);
}

void BoxCollider::OnEnable() {
    // A box with no extent collides with nothing, and one as large as a country stalls the broadphase.
    constexpr float largest = 1e5f;
    for (int axis = 0; axis < 3; ++axis)
        if (!(size[axis] > 0.0f && size[axis] <= largest)) {
            Log::error("BoxCollider on '" + gameObject().name() + "': field 'size' is [" + std::to_string(size.x) + ", " +
                       std::to_string(size.y) + ", " + std::to_string(size.z) +
                       "]; each side must be greater than 0 and at most 100000; the default [1, 1, 1] is used");
            size = glm::vec3(1.0f);
            break;
        }
    Collider::OnEnable();
}

void SphereCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("radius", radius);
}

void CapsuleCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
}

void MeshCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("vertices", vertices);
    v("triangles", triangles);
}

void HeightFieldCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("columns", columns);
    v("rows", rows);
    v("cellSize", cellSize);
    v("heights", heights);
}

}  // namespace dirtline
