#pragma once
// Private to the physics: turns a collider's fields and its object's scale into a Bullet shape,
// with the volume and unit-mass inertia a compound needs, and answers point-inside questions for
// the ray queries.
#include "platform/physics/ColliderState.h"

namespace dirtline {

class ShapeFactory {
public:
    static ShapeKind kindOf(const Collider& collider);
    static ShapeKey keyOf(const Collider& collider, ShapeKind kind);
    // Builds the shape into the collider's state at `scale` (its object's lossy scale). Returns
    // false, having logged an error naming the object, when the collider's data is unusable.
    static bool build(Collider& collider, const glm::vec3& scale);
    // Whether `point` lies inside or on the solid shape placed at `shapeWorld`; surfaces (meshes,
    // height fields) have no inside.
    static bool contains(const Collider::State& state, const btTransform& shapeWorld, const btVector3& point);
};

}  // namespace dirtline
