#pragma once
// Private to the physics: what the world keeps for each body. The Bullet body sits at the centre
// of mass with its axes along the principal axes of inertia; `principal` turns the object's axes
// into those, so object pose = body pose * inverse(T(centerOfMass) * R(principal)).
#include <memory>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Rigidbody.h"

namespace dirtline {

class PhysicsWorld;

struct Rigidbody::State {
    // Scene fields.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    glm::vec3 centerOfMass{0.0f};
    bool continuousCollision = false;

    PhysicsWorld* world = nullptr;  // set from join to leave
    bool pending = false;           // joins at the next flush
    std::size_t slot = 0;           // index in the world's body list

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> colliders;  // the compound's children, in order
    bool shapeDirty = false;

    glm::quat principal{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 unitInertia{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};  // principal moments per unit mass

    // Velocities while there is no Bullet body (before the first flush, or out of the world).
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    // Continuous pushes added since the last step, applied at the next one.
    glm::vec3 force{0.0f}, acceleration{0.0f}, torque{0.0f}, angularAcceleration{0.0f};
    glm::vec3 stepVelocity{0.0f};  // linear velocity going into the last step (contact reports)

    physics::Pose pose;  // the object's world pose as last written or read
    int layer = 0;

    // Continuous collision: a sphere inside the shape (radius 0: off), and where the step began.
    float sweepRadius = 0.0f;
    btVector3 sweepCentre{0.0f, 0.0f, 0.0f};
    btTransform sweepFrom = btTransform::getIdentity();
};

}  // namespace dirtline
