/*
 * Decides whether a broadphase pair goes on to contact testing: first by the layer bits, then by
 * which body owns each side and whether it can move. sideOf() reads the owner from the object's
 * user pointer, whose type depends on the user index.
 */
#include "platform/physics/CollisionFilter.h"

#include "platform/physics/PhysicsWorld.h"

namespace dirtline {
namespace {

enum class Mobility { Static, Kinematic, Dynamic };

struct Side {
    const Rigidbody* body;
    Mobility mobility;
    bool trigger;
};

Side sideOf(const btBroadphaseProxy* proxy) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == PhysicsWorld::BodyTag) {
        auto* rb = static_cast<const Rigidbody*>(object->getUserPointer());
        return {rb, rb->isKinematic() ? Mobility::Kinematic : Mobility::Dynamic, false};
    }
    const Collider::State& s = *static_cast<Collider*>(object->getUserPointer())->state();
    // A standalone collider moves as the body it follows does.
    Mobility m = !s.body ? Mobility::Static : s.body->isKinematic() ? Mobility::Kinematic : Mobility::Dynamic;
    return {s.body, m, s.trigger};
}

}  // namespace

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Each side's mask must accept the other's group.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    Side a = sideOf(p0), b = sideOf(p1);
    // Two static colliders both have a null body, which does not make them parts of one.
    if (a.body && a.body == b.body) return false;
    if (a.mobility == Mobility::Dynamic || b.mobility == Mobility::Dynamic) return true;
    // Two kinematic bodies pass only if a trigger is involved.
    return (a.trigger || b.trigger) && (a.mobility == Mobility::Kinematic || b.mobility == Mobility::Kinematic);
}

// An object's layer is not checked where it is set; one out of range counts as layer 31 here.
int CollisionFilter::groupOf(int layer) const { return static_cast<int>(layerBit(layer & 31)); }

int CollisionFilter::maskOf(int layer) const {
    // If only layer 3 is ignored, every bit but bit 3 is set.
    return static_cast<int>(~_ignored[static_cast<std::size_t>(layer & 31)]);
}

bool CollisionFilter::ignores(int a, int b) const { return (_ignored[static_cast<std::size_t>(a)] & layerBit(b)) != 0; }

// Writes both rows, so ignores(a, b) and ignores(b, a) agree.
void CollisionFilter::setIgnored(int a, int b, bool ignore) {
    auto set = [ignore](std::uint32_t& row, int bit) { row = ignore ? row | layerBit(bit) : row & ~layerBit(bit); };
    set(_ignored[static_cast<std::size_t>(a)], b);
    set(_ignored[static_cast<std::size_t>(b)], a);
}

}  // namespace dirtline
