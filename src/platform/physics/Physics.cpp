// The physics system: rigid bodies and colliders on Bullet, stepped once per fixed step after the
// behaviours' fixed updates, with trigger enter / stay / exit and collision begin sent after it.
// It assumes one thread and that game code moves objects only through Transforms or Rigidbody;
// no Bullet callback ever reaches game code.
// Components join the world when enabled, built at the next flush (a step or a query) so that
// fields set right after AddComponent count, and leave at once when disabled or destroyed. A body
// is a Bullet rigid body holding a compound of its colliders, placed at its centre of mass along
// its principal axes. Each step compares every Transform with the pose last written (a difference
// is a teleport), applies the accumulated pushes and the drag itself, steps Bullet once, writes
// the poses back, then reads the contact manifolds: collider pairs with contact points, never a
// mere overlap of bounds, sorted by creation id and diffed with the last step's. A trigger is a
// collision object without contact response, so its overlaps come from those same manifolds. A
// stay goes out on every step a pair touches, its enter's included. A collider that leaves ends
// its pairs at once and sends its trigger exits then, while it is still whole, never later.
// Rays do not walk Bullet's trees: the static objects sit in a uniform grid over the ground
// (StaticMeshGrid), rebuilt at the first query or step after one joins or leaves (one that moves
// goes to the moving ones for good), and the moving ones in a short list of their bounds. The
// same grid lets the step pass over a body's pair with the ground meshes while the body is held
// well above them.
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace dirtline {

Physics::Physics(Engine& engine) : _engine(engine), _world(std::make_unique<PhysicsWorld>(engine)) {}

Physics::~Physics() = default;

void Physics::setGravity(const glm::vec3& gravity) { _world->setGravity(gravity); }

glm::vec3 Physics::gravity() const { return _world->gravity(); }

std::size_t Physics::bodyCount() const { return _world->bodyCount(); }

std::size_t Physics::collisionObjectCount() const { return _world->collisionObjectCount(); }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask, QueryTriggers triggers, const Rigidbody* ignoredBody) const {
    return _world->raycast(origin, direction, maxDistance, hit, layerMask, triggers == QueryTriggers::Collide,
                           ignoredBody);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    _world->setIgnoreLayers(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) const { return _world->ignoresLayers(layerA, layerB); }

void Physics::onFixedStep() { _world->step(static_cast<float>(_engine.time().fixedDeltaTime)); }

// Members leave on OnDisable, which comes first; these only catch what skipped it.
void Physics::onDestroying(GameObject& object) {
    for (const auto& component : object.components()) onComponentDestroying(*component);
}

void Physics::onComponentDestroying(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component))
        _world->leave(*collider);
    else if (auto* body = dynamic_cast<Rigidbody*>(&component))
        _world->leave(*body);
}

}  // namespace dirtline
