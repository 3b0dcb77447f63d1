/*
 * Carries a rigidbody's settings, forces and motion between game code and the physics world. The
 * state keeps the fields whether or not a Bullet body exists; once one does, velocity and pose are
 * read from it and the state's own velocities serve as the fallback. Enabling queues the body to
 * join the world, and it is built at the next flush, which the velocity setters and instant pushes
 * bring forward through live(). Lasting forces are summed in the state instead, while impulses and
 * velocity changes alter the motion at once.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <string>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace dirtline {
namespace {

// The Bullet body, built first if it joined since the last flush; null while out of the world.
btRigidBody* live(Rigidbody::State& s) {
    // The flush builds whatever else is waiting in the world too, not just this body.
    if (s.world && s.pending) s.world->flush();
    return s.body.get();
}

}  // namespace

Rigidbody::Rigidbody() : _state(std::make_unique<State>()) {}

// The world's lists hold plain pointers to bodies, so one destroyed while still a member has to be
// taken out first.
Rigidbody::~Rigidbody() {
    if (_state->world) _state->world->leave(*this);
}

void Rigidbody::fields(FieldVisitor& v) {
    v("mass", _state->mass);
    v("drag", _state->drag);
    v("angularDrag", _state->angularDrag);
    v("useGravity", _state->useGravity);
    v("isKinematic", _state->isKinematic);
    v("centerOfMass", _state->centerOfMass);
    v("continuousCollision", _state->continuousCollision);
}

void Rigidbody::OnEnable() {
    // Zero or negative mass breaks the solver, and a huge one makes every force vanish.
    constexpr float heaviest = 1e6f;
    // Written as a negated range so that NaN, which fails every comparison, is also replaced;
    // infinity fails the upper bound.
    if (!(_state->mass > 0.0f && _state->mass <= heaviest)) {
        Log::error("Rigidbody on '" + gameObject().name() + "': field 'mass' is " + std::to_string(_state->mass) +
                   "; it must be greater than 0 and at most 1000000; the default 1 is used");
        _state->mass = State{}.mass;
    }
    // With no Physics system the body joins nothing, and the methods below work from the state and
    // the Transform.
    if (Physics* physics = engine().system<Physics>()) physics->world().join(*this);
}

void Rigidbody::OnDisable() {
    if (_state->world) _state->world->leave(*this);
}

float Rigidbody::mass() const { return _state->mass; }

void Rigidbody::setMass(float mass) {
    _state->mass = mass;
    if (_state->world) _state->world->applyMass(*this);
}

float Rigidbody::drag() const { return _state->drag; }
void Rigidbody::setDrag(float drag) { _state->drag = drag; }
float Rigidbody::angularDrag() const { return _state->angularDrag; }
void Rigidbody::setAngularDrag(float angularDrag) { _state->angularDrag = angularDrag; }
bool Rigidbody::useGravity() const { return _state->useGravity; }

void Rigidbody::setUseGravity(bool on) {
    _state->useGravity = on;
    if (_state->world) _state->world->applyGravity(*this);
}

bool Rigidbody::isKinematic() const { return _state->isKinematic; }

void Rigidbody::setKinematic(bool on) {
    // Changing the flag makes the world sort out anew which colliders the body may hold, so
    // setting the same value again stops here.
    if (on == _state->isKinematic) return;
    _state->isKinematic = on;
    if (_state->world) _state->world->readopt(*this);
}

// Reading does not flush: a body still waiting to be built answers with the stored velocity.
glm::vec3 Rigidbody::velocity() const {
    return _state->body ? physics::toGlm(_state->body->getLinearVelocity()) : _state->velocity;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (btRigidBody* b = live(*_state))
        b->setLinearVelocity(physics::toBt(velocity));
    else
        _state->velocity = velocity;
}

glm::vec3 Rigidbody::angularVelocity() const {
    return _state->body ? physics::toGlm(_state->body->getAngularVelocity()) : _state->angularVelocity;
}

void Rigidbody::setAngularVelocity(const glm::vec3& angularVelocity) {
    if (btRigidBody* b = live(*_state))
        b->setAngularVelocity(physics::toBt(angularVelocity));
    else
        _state->angularVelocity = angularVelocity;
}

glm::vec3 Rigidbody::centerOfMass() const { return _state->centerOfMass; }

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
    _state->centerOfMass = local;
    // The new centre is stored before live() runs, as that call may build the body. Without a
    // built body there is nothing to rebuild.
    if (_state->world && live(*_state)) _state->world->rebuild(*this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    // Bullet puts a body's origin at its centre of mass, so this needs no offset. The fallback
    // below turns the local centre by the object's rotation but does not scale it.
    if (_state->body) return physics::toGlm(_state->body->getWorldTransform().getOrigin());
    return transform().position() + transform().rotation() * _state->centerOfMass;
}

glm::vec3 Rigidbody::position() const {
    // Asks for the object's pose, since the Bullet body's own origin is the centre of mass. A body
    // in the state implies a world, which is used here without a check.
    return _state->body ? _state->world->objectPose(*this).position : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return _state->body ? _state->world->objectPose(*this).rotation : transform().rotation();
}

void Rigidbody::setPose(const glm::vec3& position, const glm::quat& rotation) {
    transform().setPosition(position);
    transform().setRotation(rotation);
    // The world places the body from the Transform, so position and rotation must both be set by
    // now.
    if (_state->world) _state->world->placeAtTransform(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    State& s = *_state;
    if (s.isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            s.force += force;
            return;
        case ForceMode::Acceleration:
            s.acceleration += force;
            return;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse is divided by the mass: 10 on a mass of 2 adds 5 to the velocity. The
            // floor keeps a zero mass from dividing by zero.
            glm::vec3 dv = mode == ForceMode::Impulse ? force / std::max(s.mass, 1e-7f) : force;
            if (btRigidBody* b = live(s))
                b->setLinearVelocity(b->getLinearVelocity() + physics::toBt(dv));
            else
                s.velocity += dv;
            return;
        }
    }
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    State& s = *_state;
    // The wheels push four times a step each: the two accumulating modes are summed here directly.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        if (s.isKinematic) return;
        // The centre read in place: through the call, the vector's round trip in memory stalls.
        const glm::vec3 centre = s.body ? physics::toGlm(s.body->getWorldTransform().getOrigin()) : worldCenterOfMass();
        // The lever arm from the centre crossed with the force: 10 upwards at a point 2 along x
        // from the centre gives a torque of 20 about z.
        const glm::vec3 torque = glm::cross(worldPoint - centre, force);
        (mode == ForceMode::Force ? s.force : s.acceleration) += force;
        (mode == ForceMode::Force ? s.torque : s.angularAcceleration) += torque;
        return;
    }
    // Both calls check for a kinematic body themselves. AddForce may build the body, so the centre
    // on the next line is then read from Bullet.
    AddForce(force, mode);
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    State& s = *_state;
    if (s.isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            s.torque += torque;
            return;
        case ForceMode::Acceleration:
            s.angularAcceleration += torque;
            return;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            btRigidBody* b = live(s);
            if (!b) {  // no inertia to divide by until the body is built
                // Without a body an impulse is dropped, while a velocity change needs no inertia
                // and is kept.
                if (mode == ForceMode::VelocityChange) s.angularVelocity += torque;
                return;
            }
            // The inverse inertia is taken in world axes to match the torque, so the same impulse
            // can spin the body differently as it turns.
            btVector3 dw = mode == ForceMode::Impulse ? b->getInvInertiaTensorWorld() * physics::toBt(torque)
                                                      : physics::toBt(torque);
            b->setAngularVelocity(b->getAngularVelocity() + dw);
            return;
        }
    }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    // The spin adds its cross product with the offset from the centre: turning at 2 about y, a
    // point 3 along x gains -6 along z.
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

}  // namespace dirtline
