/*
 * Carries the car on a ray per wheel and draws the wheel from a second one. Start must come first:
 * it fills the body, physics system and layer mask that later calls rely on. FixedUpdate stores
 * its hit and grounded flag, then hands them to the spring and the drive. Update moves the mount
 * and model with rays of its own, but takes the ray length and grounded flag from the last physics
 * step.
 */
#include "vehicles/SolidWheelBehaviour.h"

#include <algorithm>
#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/CarRayMask.h"
#include "vehicles/SolidController.h"

namespace dirtline {
namespace {

// The clamp makes a long frame land on the target instead of passing it: a factor of 1.2 counts as
// 1.
float blend(float from, float to, float factor) { return from + (to - from) * std::clamp(factor, 0.0f, 1.0f); }

float sign(float x) { return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f; }

}  // namespace

void SolidWheelBehaviour::fields(FieldVisitor& v) {
    v("VehicleController", VehicleController);
    v("WheelPosition", WheelPosition);
    v("WheelModel", WheelModel);
    v("SteeringWheel", SteeringWheel);
    v("RollingOrientation", RollingOrientation);
    v("WheelRotationSpeed", WheelRotationSpeed);
    v("MaximumWheelSteeringAngle", MaximumWheelSteeringAngle);
}

SolidController& SolidWheelBehaviour::controller() const {
    if (!VehicleController) throw std::runtime_error("wheel '" + gameObject().name() + "' has no VehicleController");
    return *VehicleController;
}

Rigidbody& SolidWheelBehaviour::body() const {
    if (!_rigidbody) throw std::runtime_error("wheel '" + gameObject().name() + "' has no car body");
    return *_rigidbody;
}

void SolidWheelBehaviour::Start() {
    // A wheel left unset in its template belongs to the car it is mounted under.
    if (!VehicleController) VehicleController = gameObject().GetComponentInParent<SolidController>();
    // Throws when neither the field nor a parent gave a controller, so a stray wheel fails here
    // and not in a later step.
    _rigidbody = &controller().rigidbody();
    _physics = &engine().requireSystem<Physics>("physics");
    _wheelDistance = controller().RestLength + controller().RadiusWheel;
    _groundLayers = carRayMask(controller().gameObject());
}

void SolidWheelBehaviour::FixedUpdate() {
    _isGrounded = false;
    // Measured again each step, so a change to the car's RestLength or RadiusWheel takes effect
    // while driving.
    _wheelDistance = controller().RestLength + controller().RadiusWheel;
    // The wheel's pose is read once: nothing moves it within the step, and each read walks the
    // chain up to the car.
    glm::vec3 position = transform().position();
    glm::vec3 up = transform().up();
    _physicsHit = RaycastHit{};
    if (!_physics->Raycast(position, -up, _wheelDistance, _physicsHit, _groundLayers, QueryTriggers::Ignore, _rigidbody))
        return;
    _isGrounded = true;
    SpringPhysics(position, up);
    EnginePhysics(up);
}

void SolidWheelBehaviour::SpringPhysics(const glm::vec3& position, const glm::vec3& up) {
    SolidController& car = controller();
    float dt = engine().time().deltaTime();
    _previousLength = _currentLength;
    // How far the spring is pressed in: with a rest length of 0.5 and a radius of 0.3, a hit at
    // 0.6 gives 0.2. A hit at the ray's full length gives 0.
    _currentLength = _wheelDistance - _physicsHit.distance;
    // Positive while the spring is being pressed in, so the damper adds to the push then and takes
    // from it while the spring extends.
    _springVelocity = (_currentLength - _previousLength) / dt;
    float push = car.SpringConstant * _currentLength + car.DamperConstant * _springVelocity;
    body().AddForceAtPosition(up * push, position, ForceMode::Force);
}

void SolidWheelBehaviour::EnginePhysics(const glm::vec3& up) {
    SolidController& car = controller();
    float dt = engine().time().deltaTime();
    // Raising the point changes the drive's leverage on the body, and with it how strongly the car
    // pitches under power.
    glm::vec3 at = _physicsHit.point + up * car.ForwardForceHeight;
    body().AddForceAtPosition(car.CurrentEngineForceValue() * dt, at, ForceMode::Acceleration);
}

void SolidWheelBehaviour::Update() {
    // The mount and model only move what is drawn; nothing in the game reads them, so a
    // headless run skips their rays.
    if (!WheelPosition || engine().config().headless) return;
    UpdateWheelHeight();
    UpdateWheelAngle();
    UpdateWheelRolling();
}

void SolidWheelBehaviour::UpdateWheelHeight() {
    SolidController& car = controller();
    float dt = engine().time().deltaTime();
    glm::vec3 origin = transform().position();
    glm::vec3 up = transform().up();
    Transform& mount = WheelPosition->transform();
    float height = mount.position().y;
    // Kept apart from _physicsHit, which PhysicsHit() hands out and which must stay as the physics
    // step left it.
    _updateHit = RaycastHit{};
    if (_physics->Raycast(origin, -up, _wheelDistance, _updateHit, _groundLayers, QueryTriggers::Ignore, _rigidbody)) {
        // The wheel's centre, one radius above the ground. At the ray's full length this equals
        // the RestLength drop used on a miss, so the target does not jump as the wheel leaves the
        // ground.
        _wheelTargetPosition = origin - up * (_updateHit.distance - car.RadiusWheel);
        // A wheel pressed up by the ground follows at once; one hanging lower sinks gently.
        height = height < _wheelTargetPosition.y ? _wheelTargetPosition.y
                                                 : blend(height, _wheelTargetPosition.y, dt * 4.0f);
    } else {
        _wheelTargetPosition = origin - up * car.RestLength;
        height = blend(height, _wheelTargetPosition.y, dt * 2.0f);
    }
    // Only the height is eased; x and z follow the car at once, or the mount would trail behind
    // it.
    mount.setPosition({_wheelTargetPosition.x, height, _wheelTargetPosition.z});
}

void SolidWheelBehaviour::UpdateWheelAngle() {
    if (!SteeringWheel) return;
    float degrees = controller().CurrentSteeringAmount() * MaximumWheelSteeringAngle;
    // Set outright, not added to the last angle: an amount of -0.5 with a maximum of 30 always
    // means -15 degrees.
    WheelPosition->transform().localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

void SolidWheelBehaviour::UpdateWheelRolling() {
    if (!WheelModel) return;
    SolidController& car = controller();
    float dt = engine().time().deltaTime();
    float gas = car.CurrentGasPedalAmount();
    bool inverse = RollingOrientation == RollingOrientationEnum::Inverse;
    float rate = static_cast<float>(WheelRotationSpeed) * dt * car.NormalizedSpeed();
    float degrees = 0.0f;
    // The gas pedal decides the direction even in the air. Without gas, a grounded wheel turns the
    // way the car moves, and an airborne one stops. Forward motion gives a Normal wheel the minus
    // sign and an Inverse one the plus sign in both branches.
    if (gas != 0.0f)
        degrees = rate * sign(gas) * (inverse ? 1.0f : -1.0f);
    else if (_isGrounded)
        degrees = rate * (car.Forward() != inverse ? -1.0f : 1.0f);
    Transform& model = WheelModel->transform();
    // Adds this frame's turn about the model's own x axis: 600 at half normalized speed over 0.02
    // s is 6 degrees.
    model.localRotation = model.localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

}  // namespace dirtline
