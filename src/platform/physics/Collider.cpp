#include "platform/physics/Collider.h"

#include "platform/app/Engine.h"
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
