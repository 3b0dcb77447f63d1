#include "platform/physics/RayQuery.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeFactory.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

bool RayQuery::accepts(const Collider& c) const {
    return (_layerMask & layerBit(c.gameObject().layer())) && (_hitTriggers || !const_cast<Collider&>(c).state()->trigger);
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
        shapeWorld = shapeWorld * static_cast<const btCompoundShape*>(object->getCollisionShape())->getChildTransform(child);
    }
    if (ShapeFactory::contains(*c->state(), shapeWorld, _from)) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = object;
    collider = c;
    normal = normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    normal.safeNormalize();
    return result.m_hitFraction;
}

}  // namespace dirtline
