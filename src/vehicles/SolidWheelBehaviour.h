#pragma once
// One wheel of a solid car, on an object at the wheel's suspension top. Each physics step it
// casts a ray down its own −up as long as the suspension plus the wheel radius; on a hit it pushes
// the car's body there as a spring and damper and applies the controller's engine force at the
// contact (raised by ForwardForceHeight). A wheel off the ground applies nothing. Once per frame
// it moves the visible mount to the ground, turns it for steering and spins the model.
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Physics;
class SolidController;

class SolidWheelBehaviour : public Behaviour {
    DIRTLINE_COMPONENT(SolidWheelBehaviour)
public:
    enum class RollingOrientationEnum { Normal = 0, Inverse = 1 };

    SolidController* VehicleController = nullptr;
    GameObject* WheelPosition = nullptr;  // the mount; without it there is no visual update
    GameObject* WheelModel = nullptr;     // spun while rolling
    bool SteeringWheel = false;
    RollingOrientationEnum RollingOrientation = RollingOrientationEnum::Normal;
    int WheelRotationSpeed = 600;        // degrees per second at full normalized speed
    float MaximumWheelSteeringAngle = 30.0f;

    void fields(FieldVisitor& v) override;

    bool IsGrounded() const { return _isGrounded; }
    const RaycastHit& PhysicsHit() const { return _physicsHit; }
    float compression() const { return _currentLength; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

protected:
    // Both run in the physics step after a hit, given the wheel's world position and up there.
    virtual void SpringPhysics(const glm::vec3& position, const glm::vec3& up);
    virtual void EnginePhysics(const glm::vec3& up);
    virtual void UpdateWheelHeight();
    virtual void UpdateWheelAngle();
    void UpdateWheelRolling();

    RaycastHit _physicsHit;
    glm::vec3 _wheelTargetPosition{0.0f};
    Rigidbody* _rigidbody = nullptr;
    Physics* _physics = nullptr;  // looked up once: the wheels cast a ray each every step
    RaycastHit _updateHit;
    float _previousLength = 0.0f;
    float _currentLength = 0.0f;
    float _springVelocity = 0.0f;
    float _wheelDistance = 0.0f;
    std::uint32_t _groundLayers = AllLayers;

private:
    SolidController& controller() const;
    Rigidbody& body() const;
    bool _isGrounded = false;
};

}  // namespace dirtline
