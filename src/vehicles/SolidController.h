#pragma once
// The physics of a car body. The car rides on SolidWheelBehaviour rays (springs that also carry
// the engine force); this controller computes that engine force from the gas pedal, the gear and
// the ground, and adds the sideways grip, the steering torques and the air steering itself.
// Neither its ground probe nor the wheels take another car for ground (vehicles/CarRayMask.h).
//
// The ground under the car is probed once per rendered frame (Update); the physics steps in
// between use the last probe. Within a fixed step this controller runs before the wheels, so they
// apply the force computed in the same step.
//
// It also carries the respawner handling: touching a solid object tagged "Respawner" hides the
// car for a second and puts it back on the nearest checkpoint; touching one tagged
// "RespawnerMenu" (behind the menus) destroys the car.
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/physics/PhysicsTypes.h"
#include "vehicles/BaseController.h"

namespace dirtline {

class IPlayerRegistry;

class SolidController : public BaseController {
    DIRTLINE_COMPONENT(SolidController)
public:
    enum class Gears { forward = 0, reverse = 1 };

    // Scene settings; the engine force, grip, off-road divisor and damping (and the base's
    // SteeringSpeed) are overwritten from the profile for the player's car.
    float EngineForce = 1000.0f;
    glm::vec3 CenterOfMass{0.0f, -1.0f, 0.0f};  // added to the body's own centre of mass
    float GroundDistance = 1.0f;                // length of the ground probe
    float OffroadPenaltyFactor = 2.0f;          // divides the gas pedal on "OffRoad" ground
    float CarGrip = 10.0f;                      // sideways grip at speed
    float FullThrottleVelocity = 30.0f;         // the speed that counts as 100 %
    float MinimalTurningSpeed = 1.0f;           // above it: braking, not reverse; air steering
    float ForwardForceHeight = 1.0f;            // height of the engine force above the contact
    AnimationCurve TorqueCurve;                 // steering factor over the normalized speed
    AnimationCurve BackwardForceCurve;          // reverse force over the pedal depth
    float GripSpeedFactor = 0.02f;
    int MaxGripValue = 100;                     // sideways grip at standstill
    static constexpr float defaultRadiusWheel = 0.5f;
    float RadiusWheel = defaultRadiusWheel;
    static constexpr float defaultSpringConstant = 20000.0f;
    static constexpr float defaultRestLength = 0.5f;
    float SpringConstant = defaultSpringConstant;
    float DamperConstant = 2000.0f;
    float RestLength = defaultRestLength;
    float SpringTorqueForce = 1000.0f;          // roll into a turn
    GameObject* holder = nullptr;               // the visible body, hidden while respawning

    // For add-on behaviours: every collision the car's body begins, and every respawn.
    Event<const Collision&> OnContactWithOther;
    Event<> OnRespawn;

    IPlayerRegistry* inputManager = nullptr;  // the scene's input mapping, found by its tag

    void fields(FieldVisitor& v) override;

    Gears CurrentGear() const { return _currentGear; }
    void SetCurrentGear(Gears gear) { _currentGear = gear; }
    // The engine force of the last physics step, which every grounded wheel applies.
    const glm::vec3& CurrentEngineForceValue() const { return _currentEngineForceValue; }
    void SetCurrentEngineForceValue(const glm::vec3& force) { _currentEngineForceValue = force; }
    virtual float SlideSpeed() const { return _slideSpeed; }
    virtual void SetSlideSpeed(float value) { _slideSpeed = value; }

    virtual bool IsOffRoad() const;
    virtual float NormalizedSpeed() const;
    virtual bool Forward() const;
    virtual bool Braking() const;
    virtual float HorizontalAngle() const;
    virtual float ForwardNormalizedSpeed() const;
    // The grip blended from MaxGripValue at standstill toward CarGrip with the speed.
    float Grip() const;

    // The nearest of the race manager's checkpoints to p; ties go to the earlier one.
    GameObject* CheckPointPos(const glm::vec3& p) const;
    void Respawn() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    const RaycastHit& groundHit() const { return _hit; }
    GameObject* groundObject() const { return _groundObject; }
    Rigidbody& rigidbody() const { return body(); }

protected:
    virtual void UpdateGroundSituation();
    virtual void UpdateEngineForceValue();
    virtual void UpdateTorqueRotation();
    virtual void UpdateSlideForce();
    virtual void UpdateAirRotation();

    RaycastHit _hit;
    glm::vec3 _startPosition{0.0f};
    glm::quat _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    GameObject* _groundObject = nullptr;
    std::uint32_t _groundLayers = AllLayers;

private:
    Routine showAt(glm::vec3 position, glm::quat rotation);
    Routine unlockInput();

    Gears _currentGear = Gears::forward;
    glm::vec3 _currentEngineForceValue{0.0f};
    float _slideSpeed = 0.0f;
};

}  // namespace dirtline
