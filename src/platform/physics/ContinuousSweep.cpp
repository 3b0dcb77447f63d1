/*
 * Keeps a fast body from ending a step beyond a solid surface it crossed. remember stores the pose
 * before the step and clamp compares it with the pose after, so a step needs both calls, in that
 * order. SweepHits decides which surfaces met on the straight path between them count.
 */
#include "platform/physics/ContinuousSweep.h"

namespace dirtline {
namespace {

// Hits on solid objects the body may touch, met while moving toward them.
class SweepHits : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepHits(btCollisionObject& self, const btOverlapFilterCallback& filter, const btVector3& from,
              const btVector3& to)
        : ClosestConvexResultCallback(from, to), _self(self), _filter(filter) {}

    // Replaces the base class's group and mask test with the given filter, asked on behalf of the
    // swept body's own proxy.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return other != &_self && other->hasContactResponse() &&
               _filter.needBroadphaseCollision(proxy, _self.getBroadphaseHandle());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0.0f) return 1.0f;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btCollisionObject& _self;
    const btOverlapFilterCallback& _filter;
};

}  // namespace

void ContinuousSweep::remember(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    if (s.sweepRadius > 0.0f) s.sweepFrom = s.body->getWorldTransform();
}

void ContinuousSweep::clamp(btCollisionWorld& world, const btOverlapFilterCallback& filter, Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    if (!(s.sweepRadius > 0.0f) || s.isKinematic) return;
    btRigidBody& b = *s.body;
    btTransform to = b.getWorldTransform();
    btVector3 from = s.sweepFrom * s.sweepCentre, until = to * s.sweepCentre;
    // With a radius of 0.5, a move of 0.4 is passed over, as 0.16 is below 0.25.
    if ((until - from).length2() <= s.sweepRadius * s.sweepRadius) return;
    btSphereShape sphere(s.sweepRadius);
    SweepHits hits(b, filter, from, until);
    world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), until), hits);
    if (!hits.hasHit()) return;
    // A fraction of 0.3 on a move from x = 0 to x = 10 puts the origin at x = 3; the rotation
    // stays the one the step ended with.
    to.setOrigin(s.sweepFrom.getOrigin() + (to.getOrigin() - s.sweepFrom.getOrigin()) * hits.m_closestHitFraction);
    b.setWorldTransform(to);
    b.setInterpolationWorldTransform(to);
    world.updateSingleAabb(&b);
}

}  // namespace dirtline
