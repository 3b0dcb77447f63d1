#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeFactory.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

// Rays longer than this lose too much precision in Bullet's single-precision fractions.
constexpr float maxRayLength = 1e5f;

}  // namespace

bool RayQuery::cast(const btCollisionWorld& world, const glm::vec3& origin, const glm::vec3& direction,
                    float maxDistance, RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers) {
    hit = RaycastHit{};
    float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    glm::vec3 unit = direction / length;
    float limit = std::min(maxDistance, maxRayLength);
    // Bullet only takes hits short of the ray's end; cast a hair past it so that a surface at
    // exactly maxDistance counts, as the rest of the game expects, then drop what lies beyond.
    float reach = limit * (1.0f + 1e-5f) + 1e-6f;
    btVector3 from = physics::toBt(origin), to = physics::toBt(origin + unit * reach);
    RayQuery query(from, layerMask, hitTriggers);
    world.rayTest(from, to, query);
    float distance = query.m_closestHitFraction * reach;
    if (!query.collider || distance > limit * (1.0f + 2e-6f)) return false;
    hit.collider = query.collider;
    hit.distance = std::min(distance, limit);
    hit.point = origin + unit * hit.distance;
    hit.normal = physics::toGlm(query.normal);
    return true;
}

bool RayQuery::accepts(const Collider& c) const {
    return (_layerMask & layerBit(c.gameObject().layer() & 31)) &&
           (_hitTriggers || !const_cast<Collider&>(c).state()->trigger);
}

// The object's own group and mask are the layer matrix, which rays ignore: only the mask counts.
bool RayQuery::needsCollision(btBroadphaseProxy* proxy) const {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == PhysicsWorld::ColliderTag)
        return accepts(*static_cast<const Collider*>(object->getUserPointer()));
    return true;  // a body: its children are judged one by one
}

btScalar RayQuery::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    const btCollisionObject* object = result.m_collisionObject;
    int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::colliderOf(object, child);
    if (!c || result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    btTransform shapeWorld = object->getWorldTransform();
    if (object->getUserIndex() == PhysicsWorld::BodyTag) {
        if (!accepts(*c)) return m_closestHitFraction;
        shapeWorld =
            shapeWorld * static_cast<const btCompoundShape*>(object->getCollisionShape())->getChildTransform(child);
    }
    if (ShapeFactory::contains(*c->state(), shapeWorld, _from)) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = object;
    collider = c;
    normal =
        normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    normal.safeNormalize();
    return result.m_hitFraction;
}

}  // namespace dirtline
