/*
 * Drives a race car along a shared waypoint path; a car with Active off instead gets its tuning
 * from the profile and feeds the lap counter. Start looks up the controllers and the path, so it
 * has to run before the frame methods have anything to work on. Each LateUpdate first decides
 * whether the car needs a respawn; if not, it picks the target, measures the angle to it, turns
 * that into inputs and passes them to the controller. Target, angle and side persist between
 * frames, so a step that decides nothing leaves the previous decision in force. Respawns come back
 * through the OnRespawn subscription, which chooses a new target.
 */
#include "ai/VehicleAI.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "ai/SteeringRule.h"
#include "platform/app/Engine.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "race/CarTuning.h"
#include "race/RaceManager.h"
#include "race/Waypoints.h"
#include "vehicles/SolidController.h"

namespace dirtline {

void VehicleAI::fields(FieldVisitor& v) {
    v("Active", Active);
    v("TimeBeforeStuck", TimeBeforeStuck);
    v("TimeBeforeLost", TimeBeforeLost);
    v("MinimalDistanceToNextWaypoint", MinimalDistanceToNextWaypoint);
    v("FullThrottle", FullThrottle);
    v("SmallThrottle", SmallThrottle);
    v("OverrideSteringSpeed", OverrideSteringSpeed);
    v("SteeringSpeed", SteeringSpeed);
    v("WayPointsArrayNumber", WayPointsArrayNumber);
}

// --- set-up -------------------------------------------------------------------------------------

void VehicleAI::Start() {
    _controller = gameObject().GetComponent<BaseController>();
    _solidController = gameObject().GetComponent<SolidController>();
    _raceManager = engine().FindObjectOfType<RaceManager>();

    if (!Active) {
        GameObject* counter = engine().FindWithTag("lapTxt");
        lapTxt = counter ? counter->GetComponent<Text>() : nullptr;
        copyProfileValues();
    }

    if (_raceManager && !_raceManager->AIWaypoints.empty()) {
        const auto& paths = _raceManager->AIWaypoints;
        // With three paths, indices 0 to 2 pass; -1, 3 or a null entry throws. An empty path list
        // skips this block and is no error.
        if (WayPointsArrayNumber < 0 || static_cast<std::size_t>(WayPointsArrayNumber) >= paths.size() ||
            !paths[static_cast<std::size_t>(WayPointsArrayNumber)])
            throw std::runtime_error("VehicleAI: the RaceManager has no AIWaypoints path " +
                                     std::to_string(WayPointsArrayNumber));
        // Points into the Waypoints component instead of copying, so that component must outlive
        // the use of the path here.
        _AIWaypoints = &paths[static_cast<std::size_t>(WayPointsArrayNumber)]->items;
        _currentWaypoint = 0;
        if (!_AIWaypoints->empty()) _targetWaypoint = _AIWaypoints->front();
    }

    // The callback captures this, so the subscription must not outlive the component.
    if (_solidController) _onRespawn = _solidController->OnRespawn.Subscribe([this] { ResetAIWaypointToClosest(); });
}

void VehicleAI::copyProfileValues() {
    // Scenes without a profile (test tracks started directly) keep the template's values.
    PlayerStats* profile = PlayerStats::Instance;
    if (!profile) return;
    if (_solidController) {
        // Bounded like the race set-up does it, which also says so.
        _solidController->EngineForce = CarTuning::Bounded("Engine", static_cast<float>(profile->Engine()), false);
        _solidController->CarGrip = CarTuning::Bounded("Grip", profile->Grip(), false);
    }
    if (_controller)
        _controller->SteeringSpeed = CarTuning::Bounded("Handling", static_cast<float>(profile->Handling()), false);
    if (_solidController)
        _solidController->OffroadPenaltyFactor = CarTuning::Bounded("OffRoad", profile->OffRoad(), false);
}

// --- per frame ----------------------------------------------------------------------------------

void VehicleAI::Update() {
    if (Active || !lapTxt || !_controller || !_raceManager) return;
    const int laps = _raceManager->Laps;
    // The lap under way; once the last is completed its number stays on screen.
    const int shown = std::min(_controller->CurrentLap() + 1, std::max(1, laps));
    // With 3 laps, CurrentLap 0 shows "1/3", and CurrentLap 3 gives min(4, 3), so "3/3".
    lapTxt->text = std::to_string(shown) + "/" + std::to_string(laps);
}

void VehicleAI::LateUpdate() {
    if (!_controller || !_controller->IsPlaying() || !Active) return;
    // A car without a racing line has nothing to aim at and is left alone.
    if (!hasPath()) return;
    // Written again on each driven frame, so a steering speed set elsewhere does not last.
    if (OverrideSteringSpeed) _controller->SteeringSpeed = static_cast<float>(SteeringSpeed);
    // When IsStuck is true, IsLost is not called, so the lost clock keeps its old start for that
    // frame.
    if (IsStuck() || IsLost()) {
        _controller->Respawn();
        return;
    }
    EvaluateNextWaypoint();
    EvaluateDirection();
    CalculateValues();
    _controller->VerticalPosition(_acceleration);
    _controller->HorizontalPosition(_direction);
}

float VehicleAI::PlaneDistanceToWaypoints() const {
    glm::vec3 p = transform().position();
    // Height is left out, so a point above or below the car still counts as reached.
    return glm::length(glm::vec2(p.x - _targetWaypoint.x, p.z - _targetWaypoint.z));
}

void VehicleAI::EvaluateNextWaypoint() {
    if (!hasPath()) return;
    if (PlaneDistanceToWaypoints() >= static_cast<float>(MinimalDistanceToNextWaypoint)) return;
    ++_currentWaypoint;
    // The path is a closed loop: with 5 points, index 4 steps to 5 and wraps to 0. One call
    // advances by one point at most.
    if (_currentWaypoint >= static_cast<int>(_AIWaypoints->size())) _currentWaypoint = 0;
    _targetWaypoint = (*_AIWaypoints)[static_cast<std::size_t>(_currentWaypoint)];
}

void VehicleAI::EvaluateDirection() {
    TargetBearing bearing{_targetAngleAbsolute, _newDirection};
    if (!measureBearing(transform(), _solidController, _targetWaypoint, bearing)) return;
    _targetAngleAbsolute = bearing.angle;
    _newDirection = bearing.side;
}

void VehicleAI::CalculateValues() {
    const DriveInputs inputs =
        steeringRule({_targetAngleAbsolute, _newDirection}, _controller ? _controller->Speed() : 0.0f, FullThrottle, SmallThrottle);
    _direction = inputs.direction;
    _acceleration = inputs.acceleration;
    // Only forward throttle is scaled; braking and reversing keep full strength.
    // IsFarAheadOfThePlayer returns false without a race manager, which is what makes the
    // dereference after it valid.
    if (_acceleration > 0.0f && IsFarAheadOfThePlayer()) _acceleration *= _raceManager->catchUp().throttle;
}

bool VehicleAI::IsFarAheadOfThePlayer() const {
    if (!_raceManager || !_controller) return false;
    const RaceManager::CatchUp& rule = _raceManager->catchUp();
    // Zero or a negative threshold turns the catch-up rule off.
    if (rule.checkpointsAhead <= 0) return false;
    const BaseController* player = _raceManager->PlayerCar();
    if (!player || player == _controller) return false;
    // Checkpoints passed since the start: the next checkpoint's index counts the current lap.
    const int perLap = static_cast<int>(_raceManager->Checkpoints.size());
    auto passed = [perLap](const BaseController& car) { return car.CurrentLap() * perLap + car.currentWaypoint(); };
    // With 10 checkpoints, lap 2 at checkpoint 3 is 23 and lap 1 at checkpoint 8 is 18, a lead of
    // 5: far ahead for a threshold of 4, but not for 5.
    return passed(*_controller) - passed(*player) > rule.checkpointsAhead;
}

bool VehicleAI::IsStuck() {
    if (TimeBeforeStuck <= 0.0f) return false;
    glm::vec3 position = transform().position();
    // Distance is measured from the last anchor, not the last frame, so slow creeping adds up and
    // eventually counts as movement.
    if (glm::distance(_lastPosition, position) >= _maximalDistanceStuck) {
        _lastPosition = position;
        _stuckTime = 0.0f;
        return false;
    }
    const float now = static_cast<float>(engine().time().time);
    // Zero means the clock is not running. With TimeBeforeStuck at 3, a clock started at 10
    // reports stuck only once the time is past 13.
    if (_stuckTime == 0.0f) _stuckTime = now;
    if (_stuckTime > 0.0f && now - _stuckTime > TimeBeforeStuck) {
        _stuckTime = 0.0f;
        return true;
    }
    return false;
}

// Catches a car that keeps moving, and so is never stuck, but makes no progress.
bool VehicleAI::IsLost() {
    if (TimeBeforeLost <= 0.0f) return false;
    const double now = engine().time().time;
    const std::pair<int, int> progress{_controller->CurrentLap(), _controller->currentWaypoint()};
    // A negative start means no clock yet. Any change of lap or checkpoint, even backwards,
    // restarts it.
    if (_lostSince < 0.0 || progress != _lastProgress) {
        _lastProgress = progress;
        _lostSince = now;
        return false;
    }
    if (now - _lostSince <= TimeBeforeLost) return false;
    _lostSince = now;  // put back at its last checkpoint, it has the same time again
    return true;
}

void VehicleAI::ResetAIWaypointToClosest() {
    if (!hasPath()) return;
    const glm::vec3 position = transform().position();
    const glm::vec3 forward = transform().forward();
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < _AIWaypoints->size(); ++i) {
        const glm::vec3& point = (*_AIWaypoints)[i];
        // Facing (0,0,1) from the origin, a point at (0,0,-2) is skipped although nearer than
        // (3,0,4), so the car is not sent back.
        if (glm::dot(point - position, forward) <= 0.0f) continue;
        float d = glm::distance(point, position);
        // The strict comparison keeps the lower index when two points are equally far.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    // Nothing ahead (a car put down facing off the line): the current target stands.
    if (best < 0) return;
    // Index and target change together, so EvaluateNextWaypoint carries on from this point.
    _currentWaypoint = best;
    _targetWaypoint = (*_AIWaypoints)[static_cast<std::size_t>(best)];
}

}  // namespace dirtline
