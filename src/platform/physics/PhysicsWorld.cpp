/*
 * Keeps a Bullet world in line with the scene's bodies and colliders. Joining queues a component,
 * flushPending builds it, and a change that needs a new shape sends a collider through detach and
 * requeue to be attached afresh. A step syncs from the Transforms, simulates, pulls swept bodies
 * back, writes poses out and then reports contacts. Dirty flags put off the costly work:
 * shapeDirty for a compound, _gridDirty for the ray structures and _movingBoundsStale for the
 * bounds copied from the broadphase.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BodyBuilder.h"
#include "platform/physics/ContinuousSweep.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/ShapeFactory.h"

namespace dirtline {

using physics::Pose;
using physics::poseIn;
using physics::toBt;
using physics::toGlm;

namespace {


// The kinds that may be children of a body's compound; attach sends the others to an object of
// their own or leaves them out.
bool isSolid(ShapeKind kind) {
    return kind == ShapeKind::Box || kind == ShapeKind::Sphere || kind == ShapeKind::Capsule;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _filter(std::make_unique<CollisionFilter>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get())),
      _contacts(engine) {
    _world->setGravity(toBt(_gravity));
    // The cache keeps a raw pointer to the filter and asks it about each new pair.
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    // Static objects only move when a Transform does; the step re-bounds them then.
    _world->setForceUpdateAllAabbs(false);
    // Bullet takes a plain function pointer here, so the callback is static and finds its world
    // through _stepping.
    _dispatcher->setNearCallback(&PhysicsWorld::nearCallback);
}

PhysicsWorld::~PhysicsWorld() {
    // Everything leaves the Bullet world before the resets below free it, as the world holds raw
    // pointers to these objects.
    for (Collider* c : _standalone) _world->removeCollisionObject(c->state()->object.get());
    for (Rigidbody* rb : _bodies)
        if (rb->state().body->getBroadphaseHandle()) _world->removeRigidBody(rb->state().body.get());
    // The components may outlive this world, so their state is put back to that of a collider that
    // has not joined; a later leave then returns at once.
    auto reset = [](Collider* c) {
        Collider::State& s = *c->state();
        s.object.reset();
        s.shape.reset();
        s.mesh.reset();
        s.world = nullptr;
        s.body = nullptr;
        s.role = Collider::State::Role::Out;
    };
    for (Rigidbody* rb : _bodies) {
        for (Collider* c : rb->state().colliders) reset(c);
        rb->state().body.reset();
        rb->state().compound.reset();
        rb->state().colliders.clear();
        rb->state().world = nullptr;
    }
    // These have no Bullet body yet, so there is just the membership to clear.
    for (Rigidbody* rb : _pendingBodies) rb->state().world = nullptr;
    for (auto* list : {&_standalone, &_idle, &_pendingColliders})
        for (Collider* c : *list) reset(c);
}

// ---- membership ----------------------------------------------------------------------------

void PhysicsWorld::join(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    // A second join does nothing, which keeps a body from being queued twice.
    if (s.world) return;
    s.world = this;
    s.pending = true;
    _pendingBodies.push_back(&rb);
    _pending = true;
}

void PhysicsWorld::leave(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    if (s.world != this) return;
    // Still waiting for a flush, so there is no Bullet body to take down and no collider attached
    // to it.
    if (s.pending) {
        std::erase(_pendingBodies, &rb);
    } else {
        btRigidBody& b = *s.body;
        // Copied out before the Bullet body is freed, so that the state still holds the last
        // velocities.
        s.velocity = toGlm(b.getLinearVelocity());
        s.angularVelocity = toGlm(b.getAngularVelocity());
        if (b.getBroadphaseHandle()) _world->removeRigidBody(&b);
        // Its colliders go static (or to a body further up) unless they are going too.
        for (Collider* c : heldBy(rb)) {
            detach(*c);
            // A collider about to be destroyed waits in the idle list for its own leave, instead
            // of being built as a static object for a moment.
            if (c->gameObject().markedForDestroy())
                makeIdle(*c);
            else
                requeue(*c);
        }
        // The last body fills the gap and takes over its slot: when slot 1 of 4 leaves, the body
        // from slot 3 moves to slot 1. For the last body itself this changes nothing.
        _bodies[s.slot] = _bodies.back();
        _bodies[s.slot]->state().slot = s.slot;
        _bodies.pop_back();
        // The list of moving objects still points at this Bullet body, so it has to be rebuilt
        // before the next ray.
        _gridDirty = true;
        s.body.reset();
        // Freed after the loop above, since detach takes the child shapes out of this compound.
        s.compound.reset();
        s.colliders.clear();
    }
    s.pending = false;
    s.world = nullptr;
}

void PhysicsWorld::join(Collider& c) {
    Collider::State& s = *c.state();
    if (s.world) return;
    s.world = this;
    s.kind = ShapeFactory::kindOf(c);
    requeue(c);
}

void PhysicsWorld::leave(Collider& c, bool notify) {
    Collider::State& s = *c.state();
    if (s.world != this) return;
    detach(c);
    // Cleared before the exits go out, because join returns early while a world is set and would
    // ignore a collider that game code brings back.
    s.world = nullptr;
    // Last, as the exits run game code, which may even bring this collider back.
    _contacts.forget(c, notify);
}

void PhysicsWorld::requestRebuild(Collider& c) {
    Collider::State& s = *c.state();
    // A pending collider is built from its current fields at the flush anyway.
    if (s.world != this || s.role == Collider::State::Role::Pending) return;
    detach(c);
    requeue(c);
}

// The role is overwritten here, so a collider that is held somewhere must go through detach first,
// or its old list would keep it.
void PhysicsWorld::requeue(Collider& c) {
    c.state()->role = Collider::State::Role::Pending;
    _pendingColliders.push_back(&c);
    _pending = true;
}

// Takes the collider out of whatever holds it, keeping its membership and its contact pairs.
void PhysicsWorld::detach(Collider& c) {
    using Role = Collider::State::Role;
    Collider::State& s = *c.state();
    // The role names the one list that holds the collider, so each case undoes what attach,
    // attachStandalone, makeIdle or requeue did.
    switch (s.role) {
        case Role::Pending:
            std::erase(_pendingColliders, &c);
            break;
        case Role::Child: {
            // Bullet fills the gap of a removed child with the last one. Counting down, that child
            // has already been checked, so none is skipped.
            Rigidbody::State& bs = s.body->state();
            // The compound must never point at a shape that is gone; its mass comes at the flush.
            for (int i = bs.compound->getNumChildShapes() - 1; i >= 0; --i)
                if (bs.compound->getChildShape(i) == s.shape.get()) bs.compound->removeChildShapeByIndex(i);
            std::erase(bs.colliders, &c);
            // The body is left with the old mass until rebuildBody runs; _pending makes sure a
            // flush comes to do it.
            bs.shapeDirty = true;
            _pending = true;
            break;
        }
        case Role::Standalone:
            _gridDirty = true;
            _world->removeCollisionObject(s.object.get());
            // The last entry fills the gap, as with bodies. Loops that may detach while they walk
            // this list therefore run from its end.
            _standalone[s.slot] = _standalone.back();
            _standalone[s.slot]->state()->slot = s.slot;
            _standalone.pop_back();
            break;
        case Role::Idle:
            std::erase(_idle, &c);
            break;
        case Role::Out:
            break;
    }
    // Freed from user to used: the collision object points at the shape, so it goes first.
    s.object.reset();
    s.shape.reset();
    s.mesh.reset();
    s.body = nullptr;
    s.role = Role::Out;
}

void PhysicsWorld::flushPending() {
    // Cleared first and worked out again at the end, since detach and requeue set it along the way
    // for work this same pass completes.
    _pending = false;
    // Bodies first, so that the colliders below find them.
    std::vector<Rigidbody*> bodies;
    bodies.swap(_pendingBodies);
    // All new bodies are built before any of them adopts, because nearestBody passes over a body
    // without a Bullet body. With one new body under another, a collider below both then goes to
    // the lower one.
    for (Rigidbody* rb : bodies) build(*rb);
    for (Rigidbody* rb : bodies) adoptColliders(*rb);
    // Taken after the adoptions, so that the colliders they put back in the queue are attached in
    // this pass too.
    _scratch.swap(_pendingColliders);
    for (Collider* c : _scratch) attach(*c);
    _scratch.clear();
    // Last, so that a body given several colliders is assembled once and not once for each.
    for (Rigidbody* rb : _bodies)
        if (rb->state().shapeDirty) rebuildBody(*rb);
    _pending = !_pendingColliders.empty() || !_pendingBodies.empty();
}

void PhysicsWorld::build(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    s.pending = false;
    BodyBuilder::create(rb, _emptyShape);
    s.slot = _bodies.size();
    _bodies.push_back(&rb);
    _gridDirty = true;    // its body joins the moving list
    s.shapeDirty = true;  // the flush's rebuild adds it to the world
}

// A new body takes over the colliders below it that were static or held by a body further up.
void PhysicsWorld::adoptColliders(Rigidbody& rb) {
    std::vector<Collider*> found;
    rb.gameObject().GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        Collider::State& s = *c->state();
        // Pending ones are skipped because the flush is about to attach them, and will find this
        // body by itself.
        if (s.world != this || s.role == Collider::State::Role::Pending || s.body == &rb) continue;
        // Another body lies between this one and the collider, and keeps it.
        if (nearestBody(*c) != &rb) continue;
        detach(*c);
        requeue(*c);
    }
}

// Climbs from the collider's own object toward the root and takes the first body already built in
// this world. Null means that the collider has no such body above it and is static.
Rigidbody* PhysicsWorld::nearestBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get());
                rb && rb->state().world == this && rb->state().body)
                return rb;
    return nullptr;
}

void PhysicsWorld::attach(Collider& c) {
    using Role = Collider::State::Role;
    Collider::State& s = *c.state();
    Rigidbody* body = nearestBody(c);
    // Kept as they are now, so that the syncs can tell when the component or its object changes.
    s.trigger = c.isTrigger;
    s.layer = c.gameObject().layer();
    // Triggers stay out of the compound even when their kind would fit, because contact response
    // is set for a whole collision object and not for each child.
    if (body && isSolid(s.kind) && !c.isTrigger) {
        s.role = Role::Child;
        s.body = body;
        body->state().colliders.push_back(&c);
        body->state().shapeDirty = true;  // the shape is built with the compound
        return;
    }
    if (body && !isSolid(s.kind) && !body->isKinematic()) {
        Log::error(std::string(c.typeName()) + " on '" + c.gameObject().path() +
                   "' is under the dynamic Rigidbody of '" + body->gameObject().path() +
                   "': it can only be static or on a kinematic body, and is left out");
        // The step compares this key with the current one and tries again once they differ.
        // Without it the error above could be logged on every step.
        s.key = ShapeFactory::keyOf(c, s.kind);
        makeIdle(c);
        return;
    }
    attachStandalone(c, body);
}

// Parks a collider that cannot take part: it has no object in the Bullet world, so neither rays
// nor contacts meet it. The caller must already have taken it off any other list.
void PhysicsWorld::makeIdle(Collider& c) {
    c.state()->role = Collider::State::Role::Idle;
    c.state()->body = nullptr;
    _idle.push_back(&c);
}

// The colliders that belong to the body or wait under it.
std::vector<Collider*> PhysicsWorld::heldBy(Rigidbody& rb) const {
    // A copy, since callers detach while they walk the result and detach erases from the body's
    // own list.
    std::vector<Collider*> held = rb.state().colliders;
    for (Collider* c : _standalone)
        if (c->state()->body == &rb) held.push_back(c);
    // Idle colliders have no body recorded, so the hierarchy decides. This can include one under a
    // nearer body, which does no harm as attach looks up the nearest again.
    for (Collider* c : _idle)
        if (c->transform().IsChildOf(rb.transform())) held.push_back(c);
    return held;
}

void PhysicsWorld::attachStandalone(Collider& c, Rigidbody* follows) {
    Collider::State& s = *c.state();
    Pose pose = poseIn(c.transform(), nullptr);
    // No shape could be made, so no collision object is built and the collider waits in the idle
    // list.
    if (!ShapeFactory::build(c, pose.scale)) {
        makeIdle(c);
        return;
    }
    s.pose = pose;
    s.body = follows;
    s.shape->setUserPointer(&c);
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    // The offset applies in the collider's own frame, hence on the right; syncStandalone must
    // place the object by the same product.
    btTransform at = toBt(pose.position, pose.rotation) * s.shapeOffset;
    o.setWorldTransform(at);
    o.setInterpolationWorldTransform(at);
    // A collider that follows a body is kinematic: it is moved from its Transform, and Bullet's
    // solver does not push it.
    int flags = follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(physics::surfaceFriction);
    o.setUserPointer(&c);
    // The tag tells colliderOf and nearCallback that the user pointer is a Collider, so the two
    // are set together.
    o.setUserIndex(ColliderTag);
    // Decides whether rebuildGrid puts the object in the grid or among the moving ones; one that
    // follows a body starts outside.
    o.setUserIndex2(follows ? OutsideGrid : InGrid);
    _gridDirty = true;
    // A static object counts as asleep, so Bullet never tests two of them against each other.
    o.setActivationState(follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    _world->addCollisionObject(&o, _filter->groupOf(s.layer), _filter->maskOf(s.layer));
    s.role = Collider::State::Role::Standalone;
    s.slot = _standalone.size();
    _standalone.push_back(&c);
}

// ---- bodies --------------------------------------------------------------------------------

void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    btRigidBody& b = *s.body;
    s.shapeDirty = false;
    // Taken out while its shape and mass change, so that adding it again gives it fresh bounds and
    // pairs. A body just built has no proxy yet and is not in the world.
    if (b.getBroadphaseHandle()) _world->removeRigidBody(&b);
    std::vector<Collider*> rejected;
    BodyBuilder::assemble(rb, _emptyShape, rejected);
    for (Collider* c : rejected) makeIdle(*c);
    setLayerBits(rb);
    _world->addRigidBody(&b, _filter->groupOf(s.layer), _filter->maskOf(s.layer));
    BodyBuilder::applyGravity(rb, _gravity);  // after adding, which sets the world's
    // The body has a new proxy, so the copied bounds no longer match it.
    _movingBoundsStale = true;
}

void PhysicsWorld::rebuild(Rigidbody& rb) {
    // A body still waiting for its first flush is left alone, as it will be assembled there.
    if (rb.state().world == this && rb.state().body) rebuildBody(rb);
}

void PhysicsWorld::readopt(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    if (s.world != this || !s.body) return;
    // Sends each held collider back through attach, where the choice depends on the body's kind: a
    // mesh that sat idle under a dynamic body gets its own object once that body is kinematic.
    for (Collider* c : heldBy(rb)) {
        detach(*c);
        requeue(*c);
    }
    s.shapeDirty = true;
    flush();
}

void PhysicsWorld::applyMass(Rigidbody& rb) {
    if (!rb.state().body) return;
    BodyBuilder::applyMass(rb);
    // Repeated after a change of mass because Bullet stores a body's gravity as a force, which is
    // scaled by the mass.
    BodyBuilder::applyGravity(rb, _gravity);
}

void PhysicsWorld::applyGravity(Rigidbody& rb) {
    if (rb.state().body) BodyBuilder::applyGravity(rb, _gravity);
}

void PhysicsWorld::placeAtTransform(Rigidbody& rb) {
    Rigidbody::State& s = rb.state();
    if (s.world != this || !s.body) return;
    Pose pose = poseIn(rb.transform(), nullptr);
    // Shapes are built at a given scale, so a new one needs new shapes; a mere move keeps them.
    if (pose.scale != s.pose.scale) {
        rebuildBody(rb);
        return;
    }
    BodyBuilder::place(rb, pose);
    // Brings the bounds up to date at once, since a ray may be cast before the next step.
    if (s.body->getBroadphaseHandle()) _world->updateSingleAabb(s.body.get());
    _movingBoundsStale = true;
}

Pose PhysicsWorld::objectPose(const Rigidbody& rb) const { return BodyBuilder::objectPose(rb); }

// ---- the step ------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    // Builds what has joined, so that the syncs below compare complete states; the second flush
    // takes in what the syncs put back in the queue.
    flush();
    syncBodies();
    // Runs from the end because a changed collider leaves the list here. With five entries, when
    // index 2 leaves, index 4 takes its place, and that one has been synced already.
    for (std::size_t i = _standalone.size(); i-- > 0;) syncStandalone(*_standalone[i]);
    for (std::size_t i = _idle.size(); i-- > 0;) {
        Collider& c = *_idle[i];
        // An idle collider gets another try when its key has changed since it was put aside.
        if (!(ShapeFactory::keyOf(c, c.state()->kind) == c.state()->key)) {
            detach(c);
            requeue(c);
        }
    }
    flush();
    // Needed before the simulation, as nearCallback reads heights from the grid during it.
    if (_gridDirty) rebuildGrid();
    applyForces(dt);
    // Set just around the simulation, which limits the shortcut in nearCallback to it.
    _stepping = this;
    // With zero substeps Bullet advances by exactly dt in one go, with no leftover time and no
    // interpolation.
    _world->stepSimulation(dt, 0, dt);
    _stepping = nullptr;
    // Before the write-back, so that the Transforms receive the pose after any pull-back.
    for (Rigidbody* rb : _bodies) ContinuousSweep::clamp(*_world, *_filter, *rb);
    writeBack();
    _movingBoundsStale = true;
    // Contacts are gathered in full before dispatch hands them out, and that comes last, when
    // poses and Transforms agree again.
    _contacts.collect(*_dispatcher);
    _contacts.dispatch();
}

// Transforms moved by game code since the last write-back teleport their bodies; changed child
// colliders rebuild their body's compound.
void PhysicsWorld::syncBodies() {
    for (Rigidbody* rb : _bodies) {
        Rigidbody::State& s = rb->state();
        int layer = rb->gameObject().layer();
        if (layer != s.layer) {
            s.layer = layer;
            setFilter(*s.body, layer);
        }
        Pose pose = poseIn(rb->transform(), nullptr);
        // s.pose is what the last write-back or placement left, so a difference means that
        // something else moved the Transform.
        if (!(pose == s.pose)) {
            if (pose.scale != s.pose.scale)
                s.shapeDirty = true;
            else
                placeAtTransform(*rb);
        }
        // The index stays put when a collider is detached, because detach erases it from this same
        // list and the next one slides into its place.
        for (std::size_t i = 0; i < s.colliders.size();) {
            Collider& c = *s.colliders[i];
            Collider::State& cs = *c.state();
            bool under = false;
            Pose local = poseIn(c.transform(), &rb->transform(), &under);
            ShapeKey key = ShapeFactory::keyOf(c, cs.kind);
            if (!under || key.trigger != cs.trigger) {  // moved away, or no longer solid
                detach(c);
                requeue(c);
                continue;
            }
            // The pose is relative to the body, so moving the body as a whole does not count as a
            // change; moving the collider under it does.
            if (!(local == cs.pose) || !(key == cs.key)) s.shapeDirty = true;
            ++i;
        }
        if (s.shapeDirty)
            rebuildBody(*rb);
        else
            setLayerBits(*rb);  // a collider's object may have changed layer
    }
}

void PhysicsWorld::syncStandalone(Collider& c) {
    Collider::State& s = *c.state();
    Pose pose = poseIn(c.transform(), nullptr);
    // Scale and key go into the shape itself, so a change there means building it again. Position
    // and rotation are handled further down by moving the object.
    if (pose.scale != s.pose.scale || !(ShapeFactory::keyOf(c, s.kind) == s.key)) {
        detach(c);
        requeue(c);
        // The object has just been freed, so nothing below may touch it.
        return;
    }
    int layer = c.gameObject().layer();
    if (layer != s.layer) {
        s.layer = layer;
        setFilter(*s.object, layer);
    }
    if (pose.position != s.pose.position || pose.rotation != s.pose.rotation) {
        btTransform at = toBt(pose.position, pose.rotation) * s.shapeOffset;
        s.object->setWorldTransform(at);
        s.object->setInterpolationWorldTransform(at);
        _world->updateSingleAabb(s.object.get());
        _movingBoundsStale = true;
        s.pose = pose;
        // A static object that moves once may move again: it leaves the grid for good.
        if (s.object->getUserIndex2() == InGrid) {
            s.object->setUserIndex2(OutsideGrid);
            _gridDirty = true;
        }
    }
}

void PhysicsWorld::applyForces(float dt) {
    for (Rigidbody* rb : _bodies) {
        Rigidbody::State& s = rb->state();
        btRigidBody& b = *s.body;
        if (!s.isKinematic) {
            // The floor keeps the division below defined for a mass of zero.
            float m = std::max(s.mass, physics::minMass);
            // A force of 10 on a mass of 2 over a step of 0.02 adds 0.1 to the speed; an
            // acceleration of 5 does the same at any mass.
            btVector3 v = b.getLinearVelocity() + toBt(s.force / m + s.acceleration) * dt;
            // Torque goes through the inverse inertia in world axes, while angular acceleration is
            // added as it is.
            btVector3 w = b.getAngularVelocity() + (b.getInvInertiaTensorWorld() * toBt(s.torque)) * dt +
                          toBt(s.angularAcceleration) * dt;
            // A drag of 1 at a step of 0.02 keeps 0.98 of the speed. A drag of 60 would give -0.2
            // and turn the body round, so the factor stops at zero.
            v *= std::max(0.0f, 1.0f - s.drag * dt);
            w *= std::max(0.0f, 1.0f - s.angularDrag * dt);
            b.setLinearVelocity(v);
            b.setAngularVelocity(w);
            // The speed going into the step, before Bullet adds gravity and resolves contacts.
            s.stepVelocity = toGlm(v);
            ContinuousSweep::remember(*rb);
        }
        // Cleared for kinematic bodies too, or their unused pushes would pile up and act all at
        // once when they turned dynamic.
        s.force = s.acceleration = s.torque = s.angularAcceleration = glm::vec3(0.0f);
    }
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* rb : _bodies) {
        Rigidbody::State& s = rb->state();
        // A kinematic body takes its pose from the Transform, so there is nothing to write.
        if (s.isKinematic) continue;
        Pose p = objectPose(*rb);
        if (glm::dot(p.rotation, s.pose.rotation) < 0.0f) p.rotation = -p.rotation;  // the same turn, steadier
        rb->transform().setPosition(p.position);
        rb->transform().setRotation(p.rotation);
        // Read back instead of copied from p, since passing through a parent's transform can round
        // the values. The next sync would otherwise see a difference and treat it as a teleport.
        s.pose = poseIn(rb->transform(), nullptr);
    }
    // Triggers and surfaces riding on a body follow it now, so that queries see them in place.
    for (std::size_t i = _standalone.size(); i-- > 0;)
        if (_standalone[i]->state()->body) syncStandalone(*_standalone[i]);
}

// ---- queries and settings ------------------------------------------------------------------

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask, bool hitTriggers, const Rigidbody* ignoredBody,
                           bool throughGrid) {
    // The order matters: a flush can make the grid dirty, and rebuilding the grid makes the moving
    // bounds stale.
    flush();
    if (_gridDirty) rebuildGrid();
    if (_movingBoundsStale) readMovingBounds();
    // A body from another world, or one that has left, gives null, and nothing is passed over.
    const btCollisionObject* ignored =
        ignoredBody && ignoredBody->state().world == this ? ignoredBody->state().body.get() : nullptr;
    return RayQuery::cast(*_world, throughGrid ? &_grid : nullptr, _moving, origin, direction, maxDistance, hit,
                          layerMask, hitTriggers, ignored);
}

// Static objects come with a scene's load and go with it, so the grid is rebuilt whole, once,
// at the first query after a change, and so is the short list of what moves.
void PhysicsWorld::rebuildGrid() {
    _gridDirty = false;
    _grid.clear();
    _moving.clear();
    // The bounds stay empty here; the stale flag set at the end has them read before the next ray.
    for (Rigidbody* rb : _bodies) _moving.push_back({{}, {}, rb->state().body.get()});
    for (Collider* c : _standalone) {
        Collider::State& s = *c->state();
        if (s.object->getUserIndex2() != InGrid)
            _moving.push_back({{}, {}, s.object.get()});
        else if (s.kind == ShapeKind::Mesh)
            _grid.add(*c, s.object->getWorldTransform(), s.vertexData, s.indexData);
        else
            _grid.add(*s.object);
    }
    _grid.build();
    _movingBoundsStale = true;
}

// An object outside the world's broadphase (a body between its rebuilds) gets bounds no ray meets.
void PhysicsWorld::readMovingBounds() {
    _movingBoundsStale = false;
    for (RayTarget& t : _moving) {
        const btBroadphaseProxy* proxy = t.object->getBroadphaseHandle();
        // These are the bounds of the last broadphase update, so code that moves an object must
        // refresh its proxy and set the stale flag.
        t.lo = proxy ? proxy->m_aabbMin : btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        t.hi = proxy ? proxy->m_aabbMax : btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    }
}

// A car rides on its wheel rays with its body well clear of the road, yet its bounds overlap the
// road's and the terrain's, so Bullet would test its boxes against every nearby triangle each
// step to find no contact. Where the grid shows every triangle under the body's bounds lower
// than the bounds by more than any contact reaches, the pair is passed over, and what its
// manifold still held from an earlier touch is dropped, as the narrow phase would have done.
void PhysicsWorld::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    constexpr float clearance = 0.1f;  // beyond the margins and the contact breaking threshold
    // A pair that Bullet has not handled yet has no algorithm and so no manifolds to clear; the
    // default callback at the end sets it up.
    if (_stepping && pair.m_algorithm) {
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Being in the grid is part of the test, because the heights compared below do not cover a
        // mesh that has left it.
        auto isMesh = [](const btCollisionObject* o) {
            return o->getUserIndex() == ColliderTag && o->getUserIndex2() == InGrid &&
                   o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
        };
        // Finds the body's side of a pair of body and mesh, whichever comes first; any other pair
        // gives null and takes the default path.
        const btBroadphaseProxy* body = isMesh(a) && b->getUserIndex() == BodyTag   ? pair.m_pProxy1
                                        : isMesh(b) && a->getUserIndex() == BodyTag ? pair.m_pProxy0
                                                                                    : nullptr;
        // With the ground at 2.0 under the body, bounds starting at 2.3 are above 2.1 and the pair
        // is skipped; at 2.05 it goes to the narrow phase.
        if (body && body->m_aabbMin.y() > _stepping->_grid.highestUnder(body->m_aabbMin, body->m_aabbMax) + clearance) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            // Old points left here would still be read as a touch when the contacts are collected.
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::setLayerBits(Rigidbody& rb) {
    std::uint32_t bits = 0;
    // Colliders on layers 3 and 8 give 8 + 256 = 264. The mask keeps the shift between 0 and 31.
    for (Collider* c : rb.state().colliders) bits |= layerBit(c->gameObject().layer() & 31);
    rb.state().body->setUserIndex3(static_cast<int>(bits));
}

std::size_t PhysicsWorld::collisionObjectCount() const {
    return static_cast<std::size_t>(_world->getNumCollisionObjects());
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _world->setGravity(toBt(gravity));
    // After the world's own setter, which overwrites the gravity of awake bodies; this puts back
    // what applies to each.
    for (Rigidbody* rb : _bodies) BodyBuilder::applyGravity(*rb, gravity);
}

void PhysicsWorld::setIgnoreLayers(int a, int b, bool ignore) {
    // A layer is one bit of a 32-bit mask, so a number outside this range has no place in the
    // matrix.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::error("IgnoreLayerCollision: layers run from 0 to 31, not " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    _filter->setIgnored(a, b, ignore);
    // Objects on other layers keep the same mask, so their pairs are left alone.
    for (Rigidbody* rb : _bodies)
        if (rb->state().layer == a || rb->state().layer == b) setFilter(*rb->state().body, rb->state().layer);
    for (Collider* c : _standalone)
        if (c->state()->layer == a || c->state()->layer == b) setFilter(*c->state()->object, c->state()->layer);
}

bool PhysicsWorld::ignoresLayers(int a, int b) const {
    // Out-of-range layers answer false without reaching the filter.
    return a >= 0 && a < 32 && b >= 0 && b < 32 && _filter->ignores(a, b);
}

// A new group and mask only count once the broadphase forgets the object's pairs and finds them again.
void PhysicsWorld::setFilter(btCollisionObject& object, int layer) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // Not in the world at the moment; its group and mask are passed in when it is added.
    if (!proxy) return;
    proxy->m_collisionFilterGroup = _filter->groupOf(layer);
    proxy->m_collisionFilterMask = _filter->maskOf(layer);
    _world->refreshBroadphaseProxy(&object);
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int index) {
    if (object->getUserIndex() == ColliderTag) return static_cast<Collider*>(object->getUserPointer());
    // A body without a compound shape has no children, so no single collider can be named.
    if (object->getUserIndex() != BodyTag || !object->getCollisionShape()->isCompound()) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    // For a compound the index is the child's number; one outside the range gives null.
    if (index < 0 || index >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(index)->getUserPointer());
}

}  // namespace dirtline
