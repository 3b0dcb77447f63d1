#pragma once
// Private to the physics: the closest-hit filter of a ray query. Layers and triggers are judged
// per collider (a compound's children too), and a collider whose solid shape holds the ray's
// start is passed over, so a probe from inside its own body never hits that body.
#include <cstdint>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsTypes.h"

namespace dirtline {

class Collider;
class StaticMeshGrid;

// A moving object's bounds as the broadphase last had them, kept side by side so that a ray
// passes the far ones by with a few compares each.
struct RayTarget {
    btVector3 lo, hi;
    btCollisionObject* object;
};

class RayQuery : public btCollisionWorld::RayResultCallback {
public:
    RayQuery(const btVector3& from, std::uint32_t layerMask, bool hitTriggers)
        : _from(from), _layerMask(layerMask), _hitTriggers(hitTriggers) {
        // Bullet's default ray test against convex shapes stops up to a millimetre short of curved
        // surfaces; its GJK cast lands on them to float precision.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // The closest accepted hit within maxDistance, as Physics::Raycast describes. With a grid,
    // the static objects are met through it and the rest are the `moving` ones; without, the
    // ray walks Bullet's broadphase trees for everything. `ignored` (may be null) is never met.
    static bool cast(const btCollisionWorld& world, const StaticMeshGrid* grid,
                     const std::vector<RayTarget>& moving, const glm::vec3& origin, const glm::vec3& direction,
                     float maxDistance, RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers,
                     const btCollisionObject* ignored = nullptr);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    Collider* collider = nullptr;  // the closest accepted hit
    btVector3 normal{0.0f, 0.0f, 0.0f};

private:
    bool accepts(const Collider& collider) const;

    btVector3 _from;
    std::uint32_t _layerMask;
    bool _hitTriggers;
};

}  // namespace dirtline
