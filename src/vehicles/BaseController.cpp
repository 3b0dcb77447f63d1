/*
 * Stores the drive inputs, runs the boost and counts track progress for a car. The button raises
 * the boost flag, zones raise it and add an impulse, and FixedUpdate turns the flag into force and
 * starts the timers that drop it. Trigger entries advance the checkpoint index, from which laps,
 * the score and the finish test follow. Awake must find the body before anything calls body(),
 * Start copies the course's checkpoints, and EnableControls starts the clock, without which laps
 * are counted but not timed.
 */
#include "vehicles/BaseController.h"

#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "vehicles/BoostPlayer.h"
#include "vehicles/IAutoDriver.h"
#include "vehicles/IPlayerRegistry.h"
#include "vehicles/IRaceCourse.h"

namespace dirtline {

void BaseController::fields(FieldVisitor& v) {
    v("BoostForce", BoostForce);
    v("ButtonBoostForce", ButtonBoostForce);
    v("RigidBodyDragInLoop", RigidBodyDragInLoop);
    v("SteeringSpeed", SteeringSpeed);
    v("AutoForward", AutoForward);
    v("hasCooldown", hasCooldown);
    v("boostParticles", boostParticles);
    v("ListensToButtons", ListensToButtons);
}

void BaseController::operations(OperationTable& ops) {
    ops.add("Respawn", this, &BaseController::Respawn);
    ops.add("DisableControls", this, &BaseController::DisableControls);
    ops.add("EnableControls", this, &BaseController::EnableControls);
}

// --- inputs -------------------------------------------------------------------------------------

void BaseController::MainActionPressed() { SetCurrentGasPedalAmount(1.0f); }
void BaseController::MainActionDown() { SetCurrentGasPedalAmount(1.0f); }
void BaseController::MainActionReleased() { SetCurrentGasPedalAmount(0.0f); }
void BaseController::AltActionPressed() { SetCurrentGasPedalAmount(-1.0f); }
void BaseController::AltActionDown() { SetCurrentGasPedalAmount(-1.0f); }
void BaseController::AltActionReleased() { SetCurrentGasPedalAmount(0.0f); }
void BaseController::RespawnActionPressed() { Respawn(); }
void BaseController::RespawnActionDown() {}
void BaseController::RespawnActionReleased() {}
void BaseController::LeftPressed() { SetCurrentSteeringAmount(-1.0f); }
void BaseController::LeftReleased() { SetCurrentSteeringAmount(0.0f); }
void BaseController::RightPressed() { SetCurrentSteeringAmount(1.0f); }
void BaseController::RightReleased() { SetCurrentSteeringAmount(0.0f); }
void BaseController::UpPressed() { SetCurrentGasPedalAmount(1.0f); }
void BaseController::DownPressed() { SetCurrentGasPedalAmount(-1.0f); }
void BaseController::UpReleased() { SetCurrentGasPedalAmount(0.0f); }
void BaseController::DownReleased() { SetCurrentGasPedalAmount(0.0f); }
// Just the sideways part is used; the joystick's y does not reach the pedal.
void BaseController::MobileJoystickPosition(const glm::vec2& value) { SetCurrentSteeringAmount(value.x); }
void BaseController::HorizontalPosition(float value) { SetCurrentSteeringAmount(value); }
void BaseController::VerticalPosition(float value) { SetCurrentGasPedalAmount(value); }
void BaseController::AccelButtonDown() { SetCurrentGasPedalAmount(1.0f); }
// Applies no force itself: the next FixedUpdate sees the flag and pushes, with _buttonBoost
// choosing ButtonBoostForce. A call during a running boost still adds to _boostsUsed.
void BaseController::BoostActionButtonDown(float) {
    SetIsOnSpeedBoost(true);
    _buttonBoost = true;
    ++_boostsUsed;
}

float BaseController::CurrentGasPedalAmount() const {
    // The stored pedal is bypassed here, not overwritten, so a brake input has no effect on this
    // result while AutoForward holds.
    if (AutoForward && !drivenByAI()) return IsPlaying() ? 1.0f : 0.0f;
    return _currentGasPedalAmount;
}

// --- controls -----------------------------------------------------------------------------------

void BaseController::EnableControls(int controllerId) {
    SetIsPlaying(true);
    SetCurrentSteeringAmount(0.0f);
    SetCurrentGasPedalAmount(0.0f);
    _controllerId = controllerId;
    // The clock starts at the first call; a later one leaves it running, so disabling and enabling
    // a car does not restart its lap.
    if (!_raceStart) _raceStart = _lapStart = clock();
    if (controllerId != -1) {
        IPlayerRegistry* input = IPlayerRegistry::instance();
        if (!input) throw std::runtime_error("EnableControls: there is no InputManager to register the car with");
        input->SetPlayer(controllerId, this);
    }
}

void BaseController::DisableControls() {
    SetIsPlaying(false);
    SetCurrentSteeringAmount(0.0f);
    SetCurrentGasPedalAmount(0.0f);
    if (_controllerId != -1) {
        IPlayerRegistry* input = IPlayerRegistry::instance();
        if (!input) throw std::runtime_error("DisableControls: there is no InputManager to unregister the car from");
        input->DisablePlayer(_controllerId);
    }
}

// --- lifecycle ----------------------------------------------------------------------------------

Rigidbody& BaseController::body() const {
    if (!_rigidbody) throw std::runtime_error("car '" + gameObject().name() + "' has no Rigidbody");
    return *_rigidbody;
}

// Having an auto driver is not enough: one that is switched off leaves the car counted as the
// player's.
bool BaseController::drivenByAI() const { return _autoDriver && _autoDriver->DrivesTheCar(); }

float BaseController::Speed() const { return glm::length(body().velocity()); }
glm::vec3 BaseController::Velocity() const { return body().velocity(); }

void BaseController::Awake() {
    _collider = gameObject().GetComponent<Collider>();
    _course = engine().FindObjectOfType<IRaceCourse>();
    _rigidbody = gameObject().GetComponent<Rigidbody>();
    SetIsOnSpeedBoost(false);
    // Taken before any loop zone can change the drag, as OnTriggerExit restores this value.
    _defaultDrag = body().drag();
    _autoDriver = gameObject().GetComponent<IAutoDriver>();
}

void BaseController::Start() {
    // Cleared first so that a second run would not double the list. A null checkpoint keeps its
    // place below, so indexes still match the course's order.
    _checkpoints.clear();
    if (!_course) return;
    for (GameObject* checkpoint : _course->CourseCheckpoints())
        _checkpoints.push_back(checkpoint ? &checkpoint->transform() : nullptr);
}

void BaseController::OnEnable() {
    // Looks the driver up afresh, so it does not depend on Awake having filled _autoDriver. A car
    // with no auto driver at all does not subscribe.
    auto* driver = gameObject().GetComponent<IAutoDriver>();
    if (driver && !driver->DrivesTheCar() && ListensToButtons) {
        _boostClicked = BoostPlayer::OnBoostClicked.Subscribe([this](float value) { BoostActionButtonDown(value); });
        _accelerateClicked = BoostPlayer::OnAccelerateClicked.Subscribe([this] { AccelButtonDown(); });
    }
}

void BaseController::OnDisable() {
    // Whatever the AI switch says now: a car switched to AI after it subscribed must not stay
    // in the class-wide lists once it is gone.
    _boostClicked.reset();
    _accelerateClicked.reset();
}

void BaseController::OnDestroy() {
    // The input mapping keeps plain pointers: a car that goes while registered must leave it.
    IPlayerRegistry* input = IPlayerRegistry::instance();
    if (!input) return;
    input->SetCanPressButton(*this, true);  // a lock whose end would never come
    if (_controllerId == -1) return;
    // DisableControls leaves _controllerId set, so the slot may have passed to another car by now;
    // the comparison keeps this one from unregistering it.
    if (input->RegisteredPlayer(_controllerId) == this) input->DisablePlayer(_controllerId);
}

void BaseController::FixedUpdate() {
    const bool push = !drivenByAI() && IsOnSpeedBoost() && hasCooldown;
    // The effects are switched just when pushing starts or stops. Calling this on each pushed step
    // would play the particles over and over, so _boostPushing must be compared before it is
    // updated.
    if (push != _boostPushing) playBoostEffects(push);
    _boostPushing = push;
    if (!push) return;
    body().AddForce(transform().forward() * (_buttonBoost ? ButtonBoostForce : BoostForce), ForceMode::Force);
    StartCoroutine(boostTimer());
}

void BaseController::playBoostEffects(bool on) {
    for (GameObject* effect : boostParticles) {
        if (!effect) continue;
        // The object is activated before its particles are played. When the boost ends the
        // particles stop but the object stays active.
        if (on) effect->SetActive(true);
        std::vector<ParticleSystem*> systems;
        effect->GetComponentsInChildren(systems, true);
        for (ParticleSystem* particles : systems) {
            if (on) particles->Play();
            else particles->Stop();
        }
    }
}

Routine BaseController::boostTimer() {
    const Time& time = engine().time();
    // For a timer started at 10.00 with steps of 0.02, end is 12.00 and the wait stops at 11.98,
    // where the next step would reach it. The 1e-6 margin absorbs rounding that could otherwise
    // let one more step through.
    const double end = time.fixedTime + boostCooldown;
    // Ends before the fixed step that falls on the end time: a boost of 2 s at 50 steps a second
    // pushes in exactly 100 steps.
    while (time.fixedTime + time.fixedDeltaTime < end - 1e-6) co_await NextFixedStep{};
    // Clears the flag whoever raised it, so a timer from an earlier push can also end a boost that
    // a zone or a new press has just started.
    SetIsOnSpeedBoost(false);
    _buttonBoost = false;
    hasCooldown = true;
}

// --- progress and zones -------------------------------------------------------------------------

double BaseController::clock() const {
    const Time& t = engine().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}

float BaseController::currentLapSeconds() const {
    if (!_raceStart) return 0.0f;
    // The _lastLap test covers a car placed by PlaceWithoutFinishing before it completed a lap,
    // which has no time to return.
    if (_finisherPosition > 0 && _lastLap) return *_lastLap;
    return static_cast<float>(clock() - _lapStart);
}

void BaseController::timeLap() {
    if (!_raceStart) return;
    // Read once, so the next lap begins exactly where this one ends. With GO at 10 s and crossings
    // at 40 and 68.5, the laps are 30 and 28.5, the best is 28.5 and _lastLapEnd is 58.5.
    const double now = clock();
    const float lap = static_cast<float>(now - _lapStart);
    _lastLap = lap;
    _laps.push_back(lap);
    if (!_bestLap || lap < *_bestLap) _bestLap = lap;
    _lastLapEnd = static_cast<float>(now - *_raceStart);
    _lapStart = now;
}

int BaseController::Score() const {
    if (_checkpoints.empty()) return 0;
    // With 5 checkpoints, 2 laps completed and checkpoint 3 next, this gives 2 * 5 + 3 = 13.
    return CurrentLap() * static_cast<int>(_checkpoints.size()) + _currentWaypoint;
}

float BaseController::DistanceToNextWaypoint() const {
    if (_checkpoints.empty()) return 0.0f;
    Transform* next = _checkpoints.at(static_cast<std::size_t>(_currentWaypoint));
    if (!next) throw std::runtime_error("RaceManager's checkpoint " + std::to_string(_currentWaypoint) + " is missing");
    return glm::distance(transform().position(), next->position());
}

bool BaseController::HasJustFinished(int finalRankPosition) {
    if (_finisherPosition > 0) return false;
    int count = static_cast<int>(_checkpoints.size());
    // Three laps of 5 checkpoints make a target of 15, reached when the last crossing wraps the
    // index to 0 and raises the lap to 3. The place passed in must be above 0, because 0 means
    // still racing and the test would succeed again.
    int target = _course ? _course->LapsToFinish() * count : count;
    if (Score() < target) return false;
    _finisherPosition = finalRankPosition;
    return true;
}

void BaseController::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Checkpoint") || _checkpoints.empty()) return;
    int c = _currentWaypoint;
    int lap = CurrentLap();
    const int count = static_cast<int>(_checkpoints.size());
    // Just the checkpoint that is due counts; driving through another one, or the same one again,
    // changes nothing.
    if (_checkpoints[static_cast<std::size_t>(c)] == &other.transform() && _lastWaypointCrossed + 1 == c) {
        _lastWaypointCrossed = c;
        ++c;
    }
    // With 5 checkpoints, passing index 4 makes c 5, so it wraps to 0 and the lap goes up.
    // Resetting the last crossed index to -1 lets checkpoint 0 satisfy the order test again.
    if (c == count) {
        c = 0;
        ++lap;
        _lastWaypointCrossed = -1;
        timeLap();
    }
    _currentWaypoint = c;
    _currentLap = lap;
}

void BaseController::OnTriggerStay(Collider& other) {
    if (other.CompareTag("SpeedBoost")) {
        // Applied at each stay report, so a longer time in the zone adds more speed. AI cars get
        // this impulse too, but not the push in FixedUpdate.
        body().AddForce(transform().forward() * BoostForce, ForceMode::Impulse);
        SetIsOnSpeedBoost(true);
        // From here on the push uses BoostForce, even if the button started the boost.
        _buttonBoost = false;
    } else if (other.CompareTag("JumpBoost")) {
        body().AddForce(transform().up() * BoostForce, ForceMode::Impulse);
        SetIsOnSpeedBoost(true);
        _buttonBoost = false;
    } else if (other.CompareTag("LoopZone")) {
        body().setDrag(RigidBodyDragInLoop);
    }
}

// Leaving a boost zone drops the flag at once, whatever time its timers have left, and this ends a
// button boost as well. Leaving a loop zone restores the drag read in Awake.
void BaseController::OnTriggerExit(Collider& other) {
    if (other.CompareTag("SpeedBoost") || other.CompareTag("JumpBoost"))
        SetIsOnSpeedBoost(false);
    else if (other.CompareTag("LoopZone"))
        body().setDrag(_defaultDrag);
}

}  // namespace dirtline
