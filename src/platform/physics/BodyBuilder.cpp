/*
 * Turns a Rigidbody's state and its list of colliders into a Bullet body, and turns Bullet's
 * transform back into an object pose. create() starts the body on the empty shape; assemble() then
 * builds the child shapes, works out the mass frame and ends with applyMass(), applyContinuous()
 * and place(). They all share Rigidbody::State, and bodyFrame() reads its current mass frame, so a
 * changed frame needs a new place().
 */
#include "platform/physics/BodyBuilder.h"

#include <algorithm>

#include "platform/physics/MassProperties.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeFactory.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

using physics::Pose;
using physics::poseIn;
using physics::toBt;
using physics::toGlm;

// With the centre of mass at (0, 1, 0) and no principal rotation, the body's origin lies one unit
// above the object's.
btTransform BodyBuilder::bodyFrame(const Rigidbody::State& s) {
    return btTransform(toBt(s.principal), toBt(s.centerOfMass));
}

void BodyBuilder::create(Rigidbody& rb, btCollisionShape& emptyShape) {
    Rigidbody::State& s = rb.state();
    s.pose = poseIn(rb.transform(), nullptr);
    s.layer = rb.gameObject().layer();
    s.compound = std::make_unique<btCompoundShape>();
    float mass = std::max(s.mass, physics::minMass);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &emptyShape, s.unitInertia * mass);
    // The start pose goes in here, or the first bounds would reach back to the origin.
    info.m_startWorldTransform = toBt(s.pose.position, s.pose.rotation) * bodyFrame(s);
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_friction = physics::surfaceFriction;
    info.m_restitution = 0.0f;
    s.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *s.body;
    b.setUserPointer(&rb);
    b.setUserIndex(PhysicsWorld::BodyTag);
    // Bullet turns this flag on for new bodies; without it no gyroscopic torque is added.
    b.setFlags(b.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    b.setActivationState(DISABLE_DEACTIVATION);
    b.setLinearVelocity(toBt(s.velocity));
    b.setAngularVelocity(toBt(s.angularVelocity));
}

void BodyBuilder::assemble(Rigidbody& rb, btCollisionShape& emptyShape, std::vector<Collider*>& rejected) {
    Rigidbody::State& s = rb.state();
    // The compound holds plain pointers to the colliders' shapes, so it drops them before build()
    // can replace any.
    while (s.compound->getNumChildShapes() > 0)
        s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    s.pose = poseIn(rb.transform(), nullptr);
    s.layer = rb.gameObject().layer();

    MassProperties mass;
    // The index moves on only when a shape was built, since an erase shifts the next collider into
    // this slot. If the second of three fails, the third becomes index 1 here and in `mass`, which
    // keeps frame(i) matched to colliders[i] below.
    for (std::size_t i = 0; i < s.colliders.size();) {
        Collider& c = *s.colliders[i];
        Collider::State& cs = *c.state();
        cs.pose = poseIn(c.transform(), &rb.transform());
        cs.layer = c.gameObject().layer();
        if (!ShapeFactory::build(c, s.pose.scale * cs.pose.scale)) {
            s.colliders.erase(s.colliders.begin() + static_cast<std::ptrdiff_t>(i));
            rejected.push_back(&c);
            continue;
        }
        cs.shape->setUserPointer(&c);
        // The object's frame without its scale: the body moves it by position and rotation only.
        mass.add(toBt(s.pose.scale * cs.pose.position, cs.pose.rotation) * cs.shapeOffset, cs.volume, cs.unitInertia);
        ++i;
    }
    mass.solve(s.centerOfMass);
    s.principal = mass.principal();
    s.unitInertia = mass.moments();
    // Taken after the principal axes are set, as it depends on them. It re-expresses each child
    // relative to the centre of mass: with that at (0, 1, 0) and no rotation, a child at (0, 3, 0)
    // goes to (0, 2, 0).
    btTransform toBody = bodyFrame(s).inverse();
    for (std::size_t i = 0; i < s.colliders.size(); ++i)
        s.compound->addChildShape(toBody * mass.frame(i), s.colliders[i]->state()->shape.get());

    s.body->setCollisionShape(s.colliders.empty() ? &emptyShape : static_cast<btCollisionShape*>(s.compound.get()));
    applyMass(rb);
    applyContinuous(rb);
    // Comes last because it redoes the world inertia, which applyMass() computed with the old
    // rotation.
    place(rb, s.pose);
}

void BodyBuilder::applyMass(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    btRigidBody& b = *s.body;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (s.isKinematic) {
        b.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // not static, as setMassProps(0) just marked it
    } else {
        float m = std::max(s.mass, physics::minMass);
        // unitInertia is per unit mass: a moment of 0.4 at mass 10 becomes 4.
        b.setMassProps(m, s.unitInertia * m);
    }
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();
}

void BodyBuilder::applyGravity(Rigidbody& rb, const glm::vec3& gravity) {
    Rigidbody::State& s = rb.state();
    btRigidBody& b = *s.body;
    // The flag stops the Bullet world from writing its own gravity into this body; the vector is
    // cleared too, since the flag alone leaves the stored one in force.
    b.setFlags(s.useGravity ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(s.useGravity ? toBt(gravity) : btVector3(0.0f, 0.0f, 0.0f));
}

void BodyBuilder::applyContinuous(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    // Zero stays as the result when continuous collision is off or there are no colliders.
    s.sweepRadius = 0.0f;
    if (!s.continuousCollision || s.colliders.empty()) return;
    btVector3 lo, hi;
    s.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    // A sphere well inside the shape, so that one resting or sliding on a surface is no hit.
    s.sweepRadius = 0.4f * std::min({extent.x(), extent.y(), extent.z()});
    // In the body's frame, because the bounds were taken at identity.
    s.sweepCentre = 0.5f * (lo + hi);
}

void BodyBuilder::place(Rigidbody& rb, const Pose& objectPose) {
    Rigidbody::State& s = rb.state();
    btRigidBody& b = *s.body;
    btTransform at = toBt(objectPose.position, objectPose.rotation) * bodyFrame(s);
    b.setWorldTransform(at);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // one, so a stale value would turn a teleport into a push.
    b.setInterpolationWorldTransform(at);
    b.updateInertiaTensor();
    s.pose = objectPose;
}

Pose BodyBuilder::objectPose(const Rigidbody& rb) {
    const Rigidbody::State& s = const_cast<Rigidbody&>(rb).state();
    // Undoes the product in place(). Bullet's transform carries no scale, so that comes from the
    // last stored pose.
    btTransform at = s.body->getWorldTransform() * bodyFrame(s).inverse();
    Pose p;
    p.position = toGlm(at.getOrigin());
    p.rotation = toGlm(at.getRotation());
    p.scale = s.pose.scale;
    return p;
}

}  // namespace dirtline
