#pragma once
// The physics world (an engine system): rigid bodies and colliders on Bullet, stepped once per
// fixed step after the behaviours' fixed updates; trigger enter / stay / exit and collision begin
// are collected during the step and dispatched after it. Units: world units, seconds, degrees.
#include <cstdint>
#include <memory>

#include "platform/app/Engine.h"
#include "platform/physics/PhysicsTypes.h"

namespace dirtline {

class PhysicsWorld;  // the Bullet side, private to the implementation
class Rigidbody;

class Physics : public EngineSystem {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;

    // Global gravity; (0, -9.81, 0) until something sets it. Process-wide for the engine's life.
    void setGravity(const glm::vec3& gravity);
    glm::vec3 gravity() const;

    // The closest hit along the ray within maxDistance (a surface at exactly maxDistance counts);
    // colliders whose layer is not in layerMask are skipped, trigger colliders unless asked for,
    // and so is any collider the ray starts inside. `ignoredBody`, when set, is passed over whole:
    // a wheel's ray never meets its own car, and skipping it costs nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::Ignore,
                 const Rigidbody* ignoredBody = nullptr) const;

    // The layer collision matrix: whether colliders of the two layers ignore each other (both
    // ways). Applies to contacts and trigger events alike.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // EngineSystem
    void onFixedStep() override;
    void onDestroying(GameObject& object) override;
    void onComponentDestroying(Component& component) override;

    // Read-only counts for leak checks: rigid bodies built in the world, and every Bullet
    // collision object in it (bodies, standalone colliders, triggers).
    std::size_t bodyCount() const;
    std::size_t collisionObjectCount() const;

    PhysicsWorld& world() { return *_world; }
    Engine& engine() const { return _engine; }

private:
    Engine& _engine;
    std::unique_ptr<PhysicsWorld> _world;
};

}  // namespace dirtline
