#pragma once
// Private to the physics: the Bullet side of the Physics system. It owns the Bullet world, the
// bodies' and colliders' membership in it, the per-step work and the ray queries; the contact
// tracker turns what the step touched into events. Physics.cpp describes the whole.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/ColliderState.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/RigidbodyState.h"
#include "platform/physics/StaticMeshGrid.h"

namespace dirtline {

class Engine;

class PhysicsWorld {
public:
    // What a Bullet object's user index says its user pointer is.
    enum UserTag : int { BodyTag = 1, ColliderTag = 2 };
    // What a standalone collider's object keeps in its second user index: whether the static
    // grid holds it (static and never moved since it joined), or rays meet it in the moving list.
    // A body's third user index holds the layer bits of its colliders, so a ray can pass by it.
    enum GridTag : int { OutsideGrid = 0, InGrid = 1 };

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return _engine; }

    // Joining waits for the next flush, so fields set right after AddComponent count. Leaving is
    // at once; with `notify` the trigger exits of what leaves are sent before it returns.
    void join(Rigidbody& body);
    void leave(Rigidbody& body);
    void join(Collider& collider);
    void leave(Collider& collider, bool notify = true);
    void requestRebuild(Collider& collider);
    // Builds whatever joined or changed since the last flush; every query and step starts here.
    void flush() {
        if (_pending) flushPending();
    }

    void step(float dt);
    // `throughGrid` false leaves everything to Bullet's own trees, as a check on the grid.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask, bool hitTriggers, const Rigidbody* ignoredBody = nullptr,
                 bool throughGrid = true);

    void setGravity(const glm::vec3& gravity);
    glm::vec3 gravity() const { return _gravity; }
    std::size_t bodyCount() const { return _bodies.size(); }
    std::size_t collisionObjectCount() const;
    void setIgnoreLayers(int a, int b, bool ignore);
    bool ignoresLayers(int a, int b) const;

    // A changed Rigidbody field, applied to its built Bullet body.
    void rebuild(Rigidbody& body);  // colliders or centre of mass
    void readopt(Rigidbody& body);  // kinematic flag: which colliders it may hold changes
    void applyMass(Rigidbody& body);
    void applyGravity(Rigidbody& body);
    // Moves the Bullet body to its object's Transform at once, with no sweep and no push.
    void placeAtTransform(Rigidbody& body);
    physics::Pose objectPose(const Rigidbody& body) const;

    // The collider a Bullet object (and, for a compound, its child `index`) stands for.
    static Collider* colliderOf(const btCollisionObject* object, int index);

private:
    void flushPending();
    void build(Rigidbody& body);
    void adoptColliders(Rigidbody& body);
    void attach(Collider& collider);
    void attachStandalone(Collider& collider, Rigidbody* follows);
    void makeIdle(Collider& collider);
    void detach(Collider& collider);
    void requeue(Collider& collider);
    void rebuildBody(Rigidbody& body);
    Rigidbody* nearestBody(const Collider& collider) const;
    std::vector<Collider*> heldBy(Rigidbody& body) const;

    void syncBodies();
    void syncStandalone(Collider& collider);
    void applyForces(float dt);
    void writeBack();
    void setFilter(btCollisionObject& object, int layer);
    void rebuildGrid();
    // Bullet's narrow phase for one pair, passed over for a body held clear above the static
    // meshes (a car on its wheels): see the definition.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void readMovingBounds();
    void setLayerBits(Rigidbody& body);

    Engine& _engine;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<CollisionFilter> _filter;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    btEmptyShape _emptyShape;  // a body with no colliders yet

    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};

    std::vector<Rigidbody*> _bodies;     // built, in the world
    std::vector<Collider*> _standalone;  // with their own collision object
    std::vector<Collider*> _idle;        // members without a Bullet side
    std::vector<Rigidbody*> _pendingBodies;
    std::vector<Collider*> _pendingColliders;
    std::vector<Collider*> _scratch;
    bool _pending = false;
    StaticMeshGrid _grid;
    inline static const PhysicsWorld* _stepping = nullptr;  // the world in stepSimulation, for its callback
    std::vector<RayTarget> _moving;  // what rays meet outside the grid: bodies, followers
    bool _gridDirty = false;
    bool _movingBoundsStale = true;  // a step or a teleport moved them since they were read

    ContactTracker _contacts;
};

}  // namespace dirtline
