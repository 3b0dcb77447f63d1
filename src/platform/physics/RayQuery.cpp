#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeFactory.h"
#include "platform/physics/StaticMeshGrid.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

// Rays longer than this lose too much precision in Bullet's single-precision fractions.
constexpr float maxRayLength = 1e5f;

// A ray's slab test against a box, set up at the first box that needs it: most wheel rays find
// the ground through the grid and never come near a box, and the set-up's divisions cost as
// much as the rest of such a ray.
class RaySlab {
public:
    RaySlab(const btVector3& from, const btVector3& to, const btVector3& direction)
        : _from(from), _to(to), _direction(direction) {}
    bool crosses(const btVector3& lo, const btVector3& hi) const {
        if (!_ready) setUp();
        btVector3 bounds[2] = {lo, hi};
        btScalar enter = 1;
        return btRayAabb2(_from, _inverse, _signs, bounds, enter, 0, _lambdaMax);
    }

private:
    void setUp() const {
        _ready = true;
        _inverse = btVector3(_direction[0] == 0 ? BT_LARGE_FLOAT : 1 / _direction[0],
                             _direction[1] == 0 ? BT_LARGE_FLOAT : 1 / _direction[1],
                             _direction[2] == 0 ? BT_LARGE_FLOAT : 1 / _direction[2]);
        for (int a = 0; a < 3; ++a) _signs[a] = _inverse[a] < 0;
        _lambdaMax = _direction.dot(_to - _from);
    }
    btVector3 _from, _to, _direction;
    mutable bool _ready = false;
    mutable btVector3 _inverse;
    mutable unsigned int _signs[3];
    mutable btScalar _lambdaMax;
};

// Hands each object the ray reaches to the narrow phase, as the world's own ray test does.
struct RayLeaves : btDbvt::ICollide {
    RayLeaves(RayQuery& query, const btVector3& from, const btVector3& to, const btCollisionObject* ignored)
        : query(query), from(from), to(to), ignored(ignored) {}
    void Process(const btDbvtNode* leaf) override {
        meet(*static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
    }
    void meet(btCollisionObject& object) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (&object == ignored || query.m_closestHitFraction == 0 || !proxy || !query.needsCollision(proxy)) return;
        if (castAgainstBoxes(object) || castAgainstMesh(object)) return;
        btTransform fromTransform(btMatrix3x3::getIdentity(), from), toTransform(btMatrix3x3::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, &object, object.getCollisionShape(),
                                        object.getWorldTransform(), query);
    }

    // Boxes (alone, or every child of a compound: the cars' bodies) are met with an exact slab
    // test; the general convex cast costs several times as much and the wheel rays pass by the
    // car bodies all the time. False when the shape is something else.
    bool castAgainstBoxes(btCollisionObject& object) {
        const btCollisionShape* shape = object.getCollisionShape();
        const btTransform& world = object.getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            castBox(object, world, nullptr, static_cast<const btBoxShape&>(*shape), -1);
            return true;
        }
        if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
        const auto& compound = static_cast<const btCompoundShape&>(*shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            castBox(object, world, &compound.getChildTransform(i),
                    static_cast<const btBoxShape&>(*compound.getChildShape(i)), i);
        return true;
    }

    // A triangle mesh (the ground of every track) is handed the ray in its own frame directly:
    // the world's single-object ray test reaches the same call through wrappers and a point
    // shape built for every ray, which cost an eighth of a wheel ray.
    bool castAgainstMesh(btCollisionObject& object) {
        if (object.getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
        auto& mesh = *static_cast<btBvhTriangleMeshShape*>(object.getCollisionShape());
        const btTransform& world = object.getWorldTransform();
        btVector3 localFrom = world.invXform(from), localTo = world.invXform(to);
        MeshHits hits(localFrom, localTo, query, object, world.getBasis());
        hits.m_hitFraction = query.m_closestHitFraction;
        mesh.performRaycast(&hits, localFrom, localTo);
        return true;
    }

    struct MeshHits : btTriangleRaycastCallback {
        MeshHits(const btVector3& from, const btVector3& to, RayQuery& query, btCollisionObject& object,
                 const btMatrix3x3& basis)
            : btTriangleRaycastCallback(from, to, query.m_flags), query(query), object(object), basis(basis) {}
        btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = part;
            info.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult result(&object, &info, basis * normal, fraction);
            return query.addSingleResult(result, true);
        }
        RayQuery& query;
        btCollisionObject& object;
        const btMatrix3x3& basis;
    };

    // The ray is taken into the object's frame and then the child's, cheaper than composing the
    // two transforms for every box the ray passes.
    void castBox(btCollisionObject& object, const btTransform& world, const btTransform* child, const btBoxShape& box,
                 int index) {
        btVector3 localFrom = world.invXform(from);
        if (child) localFrom = child->invXform(localFrom);
        btVector3 half = box.getHalfExtentsWithMargin();
        // A ray never hits the box it starts in (a wheel's ray and its own car's body): the
        // slab test below would find that too, after taking the ray's end across as well.
        if (std::abs(localFrom.x()) <= half.x() && std::abs(localFrom.y()) <= half.y() &&
            std::abs(localFrom.z()) <= half.z())
            return;
        btVector3 localTo = world.invXform(to);
        if (child) localTo = child->invXform(localTo);
        btVector3 delta = localTo - localFrom;
        btScalar enter = 0, leave = 1;
        int axis = -1;
        for (int a = 0; a < 3; ++a) {
            if (std::abs(delta[a]) < btScalar(1e-12)) {
                if (localFrom[a] < -half[a] || localFrom[a] > half[a]) return;
                continue;
            }
            btScalar t0 = (-half[a] - localFrom[a]) / delta[a], t1 = (half[a] - localFrom[a]) / delta[a];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = a;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (axis < 0 || enter >= query.m_closestHitFraction) return;  // starts inside, or farther than a hit
        btVector3 normal(0, 0, 0);
        normal[axis] = delta[axis] > 0 ? -1 : 1;
        if (child) normal = child->getBasis() * normal;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = index;
        btCollisionWorld::LocalRayResult result(&object, index >= 0 ? &info : nullptr, world.getBasis() * normal, enter);
        query.addSingleResult(result, true);
    }
    RayQuery& query;
    btVector3 from, to;
    const btCollisionObject* ignored;
};

// Whether a tree node's box overlaps the ray's: four lanes at once where the machine has them.
inline bool overlapsRayBox(const btVector3& boxMin, const btVector3& boxMax, const btVector3& rayMin,
                           const btVector3& rayMax) {
#if defined(__SSE2__)
    __m128 lo = _mm_loadu_ps(boxMin.m_floats), hi = _mm_loadu_ps(boxMax.m_floats);
    __m128 apart = _mm_or_ps(_mm_cmpgt_ps(lo, _mm_loadu_ps(rayMax.m_floats)),
                             _mm_cmplt_ps(hi, _mm_loadu_ps(rayMin.m_floats)));
    return (_mm_movemask_ps(apart) & 7) == 0;
#else
    return TestAabbAgainstAabb2(boxMin, boxMax, rayMin, rayMax);
#endif
}

// The world's ray test in this build of Bullet allocates and clears a fresh traversal stack for
// every ray; walking the two broadphase trees with a stack of our own does the same work without it.
// Inner nodes are held against the ray's own box only, a few compares; the slab test waits for
// the leaves, so the narrow phase still meets only what the ray crosses. Short rays (wheel rays
// are a unit long) lose nothing by it, as their box is the ray, and the walk cost a third less.
void walkBroadphase(const btCollisionWorld& world, const btVector3& from, const btVector3& to, const RaySlab& slab,
                    RayLeaves& leaves) {
    const auto* broadphase = static_cast<const btDbvtBroadphase*>(world.getBroadphase());
    // The walk's stack lives on the call's own stack while the trees are shallow enough, which
    // they nearly always are; a deeper one moves it to the heap.
    constexpr std::size_t localDepth = 128;
    const btDbvtNode* local[localDepth];
    std::vector<const btDbvtNode*> spilled;
    const btDbvtNode** stack = local;
    std::size_t capacity = localDepth;
    btVector3 rayMin = from, rayMax = from;
    rayMin.setMin(to);
    rayMax.setMax(to);
    for (const btDbvt& tree : broadphase->m_sets) {
        if (!tree.m_root) continue;
        std::size_t depth = 0;
        stack[depth++] = tree.m_root;
        while (depth > 0) {
            const btDbvtNode* node = stack[--depth];
            const btDbvtVolume& box = node->volume;
            if (!overlapsRayBox(box.Mins(), box.Maxs(), rayMin, rayMax)) continue;
            if (node->isinternal()) {
                if (depth + 2 > capacity) {
                    if (stack == local) spilled.assign(local, local + depth);
                    capacity *= 2;
                    spilled.resize(capacity);
                    stack = spilled.data();
                }
                stack[depth++] = node->childs[0];
                stack[depth++] = node->childs[1];
                continue;
            }
            if (slab.crosses(box.Mins(), box.Maxs())) leaves.Process(node);
        }
    }
}

}  // namespace

bool RayQuery::cast(const btCollisionWorld& world, const StaticMeshGrid* grid,
                    const std::vector<RayTarget>& moving, const glm::vec3& origin, const glm::vec3& direction,
                    float maxDistance, RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers,
                    const btCollisionObject* ignored) {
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
    RayLeaves leaves(query, from, to, ignored);
    const RaySlab slab(from, to, physics::toBt(unit));
    if (grid) {
        auto triangle = [&](Collider& c, btScalar fraction, const btVector3& normal) {
            if (!query.accepts(c)) return;
            query.m_closestHitFraction = fraction;
            query.collider = &c;
            query.normal = normal;
        };
        btVector3 rayMin = from, rayMax = from;
        rayMin.setMin(to);
        rayMax.setMax(to);
        auto object = [&](btCollisionObject& o) {
            const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
            if (proxy && overlapsRayBox(proxy->m_aabbMin, proxy->m_aabbMax, rayMin, rayMax) &&
                slab.crosses(proxy->m_aabbMin, proxy->m_aabbMax))
                leaves.meet(o);
        };
        grid->cast(from, to, query.m_closestHitFraction, triangle, object);
        for (const RayTarget& t : moving)
            if (t.object != ignored && overlapsRayBox(t.lo, t.hi, rayMin, rayMax) && slab.crosses(t.lo, t.hi)) leaves.meet(*t.object);
    } else {
        walkBroadphase(world, from, to, slab, leaves);
    }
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
    // A body: its children are judged one by one, unless none is on a layer the ray takes.
    return (_layerMask & static_cast<std::uint32_t>(object->getUserIndex3())) != 0;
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
