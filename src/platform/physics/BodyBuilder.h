#pragma once
// Private to the physics: makes a Rigidbody's Bullet body and keeps its compound, mass and
// placement in step with its colliders and fields. The Bullet body sits at the centre of mass
// along the principal axes (see RigidbodyState.h); a body without colliders holds an empty shape.
#include <vector>

#include "platform/physics/ColliderState.h"
#include "platform/physics/RigidbodyState.h"

namespace dirtline {

class BodyBuilder {
public:
    // Object frame to body frame: T(centerOfMass) * R(principal).
    static btTransform bodyFrame(const Rigidbody::State& s);
    // A new Bullet body at its object's pose, not yet in the world.
    static void create(Rigidbody& rb, btCollisionShape& emptyShape);
    // Rebuilds the compound, the mass and the placement from the body's colliders and its
    // object's Transform, while the body is out of the world. Colliders whose shape cannot be
    // built leave the body's list for `rejected`.
    static void assemble(Rigidbody& rb, btCollisionShape& emptyShape, std::vector<Collider*>& rejected);
    static void applyMass(Rigidbody& rb);
    static void applyGravity(Rigidbody& rb, const glm::vec3& gravity);
    static void applyContinuous(Rigidbody& rb);
    // Puts the body where its object's pose says, with no sweep (and no push from a kinematic one).
    static void place(Rigidbody& rb, const physics::Pose& objectPose);
    static physics::Pose objectPose(const Rigidbody& rb);
};

}  // namespace dirtline
