/*
 * Moves a car's rigid body according to its steering and pedal amounts. Update casts a ray below
 * the car and keeps the hit, the grounded state and the matching drag; FixedUpdate turns these
 * into an engine force, a sideways grip and turning torques. The engine force is only stored here
 * for the wheels to apply, and it is computed first because that step also picks the gear the
 * steering torque reads. Respawn moves the car at once, while a touched respawner hides it and
 * lets two coroutines finish the job a second later.
 */
#include "vehicles/SolidController.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "vehicles/CarRayMask.h"
#include "vehicles/IPlayerRegistry.h"
#include "vehicles/IRaceCourse.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace dirtline {
namespace {

// The body's drag on the ground and in the air, set after every ground probe.
constexpr float groundedDrag = 1.2f;
constexpr float airborneDrag = 0.2f;

Physics& physicsOf(Engine& engine) { return engine.requireSystem<Physics>("physics"); }

}  // namespace

void SolidController::fields(FieldVisitor& v) {
    BaseController::fields(v);
    v("EngineForce", EngineForce);
    v("CenterOfMass", CenterOfMass);
    v("GroundDistance", GroundDistance);
    v("OffroadPenaltyFactor", OffroadPenaltyFactor);
    v("CarGrip", CarGrip);
    v("FullThrottleVelocity", FullThrottleVelocity);
    v("MinimalTurningSpeed", MinimalTurningSpeed);
    v("ForwardForceHeight", ForwardForceHeight);
    v("TorqueCurve", TorqueCurve);
    v("BackwardForceCurve", BackwardForceCurve);
    v("GripSpeedFactor", GripSpeedFactor);
    v("MaxGripValue", MaxGripValue);
    v("RadiusWheel", RadiusWheel);
    v("SpringConstant", SpringConstant);
    v("DamperConstant", DamperConstant);
    v("RestLength", RestLength);
    v("SpringTorqueForce", SpringTorqueForce);
    v("holder", holder);
}

// --- derived values -----------------------------------------------------------------------------

bool SolidController::IsOffRoad() const { return _groundObject && _groundObject->CompareTag("OffRoad"); }

float SolidController::NormalizedSpeed() const {
    if (FullThrottleVelocity == 0.0f) return 0.0f;
    // The sign of the speed does not matter: with a full-throttle speed of 30, both 15 and -15
    // give 0.5, and 45 is held at 1.
    return std::clamp(std::abs(Speed()) / FullThrottleVelocity, 0.0f, 1.0f);
}

float SolidController::ForwardNormalizedSpeed() const {
    if (FullThrottleVelocity == 0.0f) return 0.0f;
    // Only motion along the nose counts, so a car sliding squarely sideways reads 0 here and gets
    // no roll torque in UpdateTorqueRotation.
    float along = std::abs(glm::dot(transform().forward(), body().velocity()));
    return std::clamp(along / FullThrottleVelocity, 0.0f, 1.0f);
}

bool SolidController::Forward() const { return transform().InverseTransformDirection(body().velocity()).z > 0.0f; }

// Looks at motion and pedal alone; UpdateEngineForceValue has its own, narrower test that also
// asks for the forward gear and a minimum speed.
bool SolidController::Braking() const { return Forward() && CurrentGasPedalAmount() < 0.0f; }

// A cosine, not an angle: 1 when upright, 0 on its side and -1 on its roof.
float SolidController::HorizontalAngle() const { return glm::dot(glm::vec3(0, 1, 0), transform().up()); }

float SolidController::Grip() const {
    // With the default settings the blend is 0.5 at speed 25, giving 100 + (10 - 100) * 0.5 = 55,
    // and the grip settles at 10 from speed 50 on.
    float blend = std::clamp(Speed() * GripSpeedFactor, 0.0f, 1.0f);
    return static_cast<float>(MaxGripValue) + (CarGrip - static_cast<float>(MaxGripValue)) * blend;
}

// --- lifecycle ----------------------------------------------------------------------------------

void SolidController::Awake() {
    BaseController::Awake();
    // Template values that would make the car unusable: each is named and replaced by its default.
    auto refuse = [&](const char* field, const std::string& value, const std::string& rule) {
        Log::error("SolidController on '" + gameObject().name() + "': field '" + field + "' is " + value + "; " + rule +
                   "; the default is used");
    };
    // The range is tested inside a negation so that a NaN, which fails every comparison, is
    // refused as well.
    if (!(RestLength > 0.0f && RestLength <= 100.0f)) {
        refuse("RestLength", std::to_string(RestLength), "it must be greater than 0 and at most 100");
        RestLength = defaultRestLength;
    }
    // No wheel reaches the ground below a car on wheels of radius 0: it drags its belly round.
    if (!(RadiusWheel > 0.0f && RadiusWheel <= 100.0f)) {
        refuse("RadiusWheel", std::to_string(RadiusWheel), "it must be greater than 0 and at most 100");
        RadiusWheel = defaultRadiusWheel;
    }
    if (!(SpringConstant >= 0.0f && SpringConstant <= 1e8f)) {
        refuse("SpringConstant", std::to_string(SpringConstant), "it must be from 0 to 100000000");
        SpringConstant = defaultSpringConstant;
    }
    if (TorqueCurve.keys.empty()) {
        // No keys would read 0 everywhere: a car that cannot steer.
        refuse("TorqueCurve", "empty", "it needs at least one key");
        TorqueCurve = AnimationCurve({Keyframe{0.0f, 1.0f}});
    }
    // Shifts the present centre instead of setting one, so running this twice would add the offset
    // twice.
    body().setCenterOfMass(body().centerOfMass() + CenterOfMass);
    SetCurrentGear(Gears::forward);
}

void SolidController::Start() {
    BaseController::Start();
    _groundLayers = carRayMask(gameObject());
    // A car tagged "CarMenu" keeps inputManager null, which is why its users test it first.
    if (!CompareTag("CarMenu")) {
        // Race scenes carry the input mapping; without it the respawner leaves the input alone.
        GameObject* mapping = engine().FindWithTag("InputManager");
        inputManager = mapping ? mapping->GetComponent<IPlayerRegistry>() : nullptr;
    }
    // Respawn falls back on this pose while the score is still 0.
    _startPosition = transform().position();
    _startRotation = transform().rotation();
}

void SolidController::Update() {
    UpdateGroundSituation();
    body().setDrag(IsGrounded() ? groundedDrag : airborneDrag);
}

void SolidController::UpdateGroundSituation() {
    RaycastHit hit;
    // The ray follows the car's own down direction, not the world's, so a car on its roof probes
    // upward and normally counts as airborne.
    bool grounded = physicsOf(engine()).Raycast(transform().position(), -transform().up(), GroundDistance, hit,
                                                _groundLayers, QueryTriggers::Ignore, &body());
    SetIsGrounded(grounded);
    // A miss must clear the old hit: UpdateEngineForceValue builds its direction from this normal
    // without asking whether the car is grounded.
    _hit = grounded ? hit : RaycastHit{};
    _groundObject = grounded && hit.collider ? &hit.collider->gameObject() : nullptr;
}

void SolidController::FixedUpdate() {
    BaseController::FixedUpdate();
    UpdateEngineForceValue();
    UpdateSlideForce();
    UpdateTorqueRotation();
    UpdateAirRotation();
}

// --- forces -------------------------------------------------------------------------------------

void SolidController::UpdateEngineForceValue() {
    // The undivided pedal decides the gear, while g carries the strength. A pedal of 0 changes no
    // gear, so the car stays in the last one used.
    const float pedal = CurrentGasPedalAmount();
    float g = pedal;
    if (IsOffRoad()) g /= OffroadPenaltyFactor;
    if (pedal > 0.0f) SetCurrentGear(Gears::forward);
    if (pedal < 0.0f) {
        // While this holds, the negative g simply pushes against the roll and the gear stays
        // forward. Once the car is slow enough or no longer rolling ahead, the gear turns to
        // reverse and stays there until the pedal goes positive.
        bool braking = Speed() > MinimalTurningSpeed && CurrentGear() == Gears::forward && Forward();
        if (!braking) {
            SetCurrentGear(Gears::reverse);
            // The curve takes a positive depth, hence the two sign changes: a full reverse pedal
            // on off-road ground with divisor 2 reads the curve at 0.5.
            g = -BackwardForceCurve.Evaluate(-g);
        }
    }
    // The ground normal turned the way that takes the car's up to its forward: along the ground,
    // ahead of the car. Zero while the probe misses.
    glm::vec3 along = glm::angleAxis(glm::radians(90.0f), transform().right()) * _hit.normal;
    SetCurrentEngineForceValue(along * (g * EngineForce));
}

void SolidController::UpdateSlideForce() {
    if (!IsGrounded()) return;
    Rigidbody& rb = body();
    glm::vec3 v = rb.velocity();
    // Vertical motion is left out, so a fall or bounce of a tilted car is not taken for sliding.
    v.y = 0.0f;
    glm::vec3 right = transform().right();
    SetSlideSpeed(glm::dot(right, v));
    float dt = engine().time().deltaTime();
    // The minus sign makes the force oppose the slide, and the mass factor lets light and heavy
    // cars slow alike. Grip 55, slide 2, a step of 0.02 and mass 1000 give 2200 against the slide.
    rb.AddForce(right * (-Grip() * SlideSpeed()) * dt * rb.mass(), ForceMode::Force);
}

void SolidController::UpdateTorqueRotation() {
    if (!IsGrounded()) return;
    Rigidbody& rb = body();
    float dt = engine().time().deltaTime();
    float steer = CurrentSteeringAmount();
    // The curve's value at 0 decides whether a standing car can turn on the spot.
    glm::vec3 yaw = transform().up() * dt * rb.mass() * TorqueCurve.Evaluate(NormalizedSpeed()) * SteeringSpeed;
    // Rolling backward, the same steering has to swing the nose the other way, as turned front
    // wheels would.
    if (CurrentGear() == Gears::reverse) yaw = -yaw;
    rb.AddTorque(yaw * steer, ForceMode::Force);
    // The roll keeps its side in reverse, and fades to nothing as the car comes to rest.
    rb.AddTorque(transform().forward() * SpringTorqueForce * dt * rb.mass() * steer * ForwardNormalizedSpeed(),
                 ForceMode::Force);
}

void SolidController::UpdateAirRotation() {
    // The counterpart of UpdateTorqueRotation, with no curve or gear flip. The speed test keeps a
    // car that lies still with its probe missing from being spun by steering.
    if (IsGrounded() || Speed() <= MinimalTurningSpeed) return;
    Rigidbody& rb = body();
    float dt = engine().time().deltaTime();
    rb.AddTorque(transform().up() * CurrentSteeringAmount() * SteeringSpeed * dt * rb.mass(), ForceMode::Force);
}

// --- respawning ---------------------------------------------------------------------------------

void SolidController::Respawn() {
    glm::vec3 position = _startPosition;
    glm::quat rotation = _startRotation;
    if (Score() != 0) {
        // The checkpoint before the current waypoint, wrapping at the start: of five, waypoint 3
        // gives index 2 and waypoint 0 gives index 4.
        std::size_t index = _currentWaypoint == 0 ? _checkpoints.size() - 1 : static_cast<std::size_t>(_currentWaypoint - 1);
        Transform* target = _checkpoints.at(index);
        if (!target) throw std::runtime_error("Respawn: the RaceManager's checkpoint " + std::to_string(index) + " is missing");
        position = target->position();
        rotation = target->rotation();
    }
    body().setVelocity(glm::vec3(0.0f));
    transform().setPosition(position);
    transform().setRotation(rotation);
    // Raised last, so listeners already see the new pose.
    OnRespawn.Invoke();
}

GameObject* SolidController::CheckPointPos(const glm::vec3& p) const {
    // The result is never null: with no course, an empty list or nothing but null entries, this
    // throws.
    if (!_course || _course->CourseCheckpoints().empty())
        throw std::runtime_error("a respawner needs the RaceManager's Checkpoints");
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (GameObject* checkpoint : _course->CourseCheckpoints()) {
        if (!checkpoint) continue;
        float d = glm::distance(p, checkpoint->transform().position());
        if (d < best) {
            best = d;
            nearest = checkpoint;
        }
    }
    if (!nearest) throw std::runtime_error("a respawner needs the RaceManager's Checkpoints");
    return nearest;
}

void SolidController::OnCollisionEnter(const Collision& collision) {
    // The touched collider's own object comes first, since the tag may sit on a part and not on
    // the whole.
    GameObject* other = collision.collider ? &collision.collider->gameObject() : collision.gameObject;
    if (other && other->CompareTag("RespawnerMenu")) engine().Destroy(gameObject());
    if (other && other->CompareTag("Respawner")) {
        GameObject* checkpoint = CheckPointPos(transform().position());
        // Only the visible body is switched off; the car's own object stays active to run the
        // coroutines below.
        if (holder) holder->SetActive(false);
        // The pose is taken now: checkpoints do not move, and the object could be gone in a second.
        StartCoroutine(showAt(checkpoint->transform().position(), checkpoint->transform().localRotation));
        // Paired with unlockInput, which gives the button back; without that the forward button
        // would stay blocked.
        if (inputManager) inputManager->SetCanPressButton(*this, false);
        body().setVelocity(glm::vec3(0.0f));
        body().setAngularVelocity(glm::vec3(0.0f));
        StartCoroutine(unlockInput());
    }
    // Plain contacts and respawner hits both reach the add-ons.
    OnContactWithOther.Invoke(collision);
}

// Both arguments are taken by value because the coroutine outlives the call; references to the
// caller's temporaries would dangle after the wait.
Routine SolidController::showAt(glm::vec3 position, glm::quat rotation) {
    co_await WaitSeconds{1};
    // Moved before it is shown, so the body does not reappear for a moment where it crashed.
    transform().setPosition(position);
    transform().setRotation(rotation);
    if (holder) holder->SetActive(true);
}

Routine SolidController::unlockInput() {
    // Waits as long as showAt, so control returns together with the visible car.
    co_await WaitSeconds{1};
    if (inputManager) inputManager->SetCanPressButton(*this, true);
}

}  // namespace dirtline
