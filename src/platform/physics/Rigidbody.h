#pragma once
// A dynamic rigid body. Its shape is the compound of the enabled, non-trigger colliders on its
// object and on children that have no body of their own. Bodies never sleep. Drag works as
// v <- v * max(0, 1 - drag * dt) each step (angular drag likewise); the physics library's own
// damping is off. Moving the object's Transform from game code teleports the body.
#include <memory>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Rigidbody : public Behaviour {
    DIRTLINE_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    float mass() const;
    void setMass(float mass);
    float drag() const;
    void setDrag(float drag);
    float angularDrag() const;
    void setAngularDrag(float angularDrag);
    bool useGravity() const;
    void setUseGravity(bool on);
    bool isKinematic() const;
    void setKinematic(bool on);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const glm::vec3& angularVelocity);

    // Centre of mass in the body's local frame (position and rotation, not scale); by default the
    // object's origin.
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    glm::vec3 worldCenterOfMass() const;

    // The body's pose; setting it moves the body at once (no sweep).
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPose(const glm::vec3& position, const glm::quat& rotation);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point (linear + angular part).
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    struct State;  // the implementation's
    State& state() { return *_state; }
    const State& state() const { return *_state; }

private:
    std::unique_ptr<State> _state;
};

}  // namespace dirtline
