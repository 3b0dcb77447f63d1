/*
 * Drives a menu car round a closed path with no race logic. Start looks up the car's controllers
 * and the scene's MenuCarManager and takes the path this car is set to follow. Each LateUpdate
 * then moves the target on if it was reached, measures the angle to it, turns that into inputs and
 * passes them to the controller. The steps share their results through member fields, so they must
 * run in that order, or a frame would steer by the previous frame's target or angle.
 */
#include "ai/AIMenuCars.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "ai/MenuCarManager.h"
#include "ai/SteeringRule.h"
#include "platform/app/Engine.h"
#include "race/Waypoints.h"
#include "vehicles/SolidController.h"

namespace dirtline {

void AIMenuCars::fields(FieldVisitor& v) {
    v("WayPointsArrayNumber", WayPointsArrayNumber);
    v("MinimalDistanceToNextWaypoint", MinimalDistanceToNextWaypoint);
    v("FullThrottle", FullThrottle);
    v("SmallThrottle", SmallThrottle);
}

void AIMenuCars::Start() {
    _controller = gameObject().GetComponent<BaseController>();
    _solidController = gameObject().GetComponent<SolidController>();
    _raceManager = engine().FindObjectOfType<MenuCarManager>();
    if (!_controller) throw std::runtime_error("AIMenuCars: the car has no BaseController");
    if (!_raceManager) throw std::runtime_error("AIMenuCars: the scene has no MenuCarManager");
    const auto& paths = _raceManager->AIWaypoints;
    // A negative number becomes a huge index in this cast, so the sign is tested separately below,
    // and both tests come before the element is read.
    const auto index = static_cast<std::size_t>(WayPointsArrayNumber);
    Waypoints* path = WayPointsArrayNumber >= 0 && index < paths.size() && paths[index]
                          ? paths[index]->GetComponent<Waypoints>()
                          : nullptr;
    // Empty paths are refused too, because front() below and the wrap in EvaluateNextWaypoint need
    // at least one point.
    if (!path || path->items.empty())
        throw std::runtime_error("AIMenuCars: the MenuCarManager has no path " + std::to_string(WayPointsArrayNumber));
    // This points into the Waypoints component's own list, so that component must outlive the
    // car's driving.
    _AIWaypoints = &path->items;
    _currentWaypoint = 0;
    _targetWaypoint = _AIWaypoints->front();
}

void AIMenuCars::LateUpdate() {
    // The path is set near the end of Start, so a Start that threw leaves it null and nothing is
    // driven.
    if (!_AIWaypoints || !_controller) return;
    EvaluateNextWaypoint();
    EvaluateDirection();
    CalculateValues();
    _controller->VerticalPosition(_acceleration);
    _controller->HorizontalPosition(_direction);
}

float AIMenuCars::PlaneDistanceToWaypoints() const {
    const glm::vec3 p = transform().position();
    return glm::length(glm::vec2(p.x - _targetWaypoint.x, p.z - _targetWaypoint.z));
}

void AIMenuCars::EvaluateNextWaypoint() {
    // Being exactly at the limit does not count: with 10, a target 6 along x and 8 along z is 10
    // away and stays.
    if (PlaneDistanceToWaypoints() >= static_cast<float>(MinimalDistanceToNextWaypoint)) return;
    // Past the last point the path starts again: with three points, index 2 goes to 3 and then to
    // 0.
    if (++_currentWaypoint >= static_cast<int>(_AIWaypoints->size())) _currentWaypoint = 0;
    _targetWaypoint = (*_AIWaypoints)[static_cast<std::size_t>(_currentWaypoint)];
}

void AIMenuCars::EvaluateDirection() {
    // Seeded with the last decision, which stays in force when no new bearing can be taken.
    TargetBearing bearing{_targetAngleAbsolute, _newDirection};
    if (!measureBearing(transform(), _solidController, _targetWaypoint, bearing)) return;
    _targetAngleAbsolute = bearing.angle;
    _newDirection = bearing.side;
}

void AIMenuCars::CalculateValues() {
    const DriveInputs inputs =
        steeringRule({_targetAngleAbsolute, _newDirection}, _controller->Speed(), FullThrottle, SmallThrottle);
    _direction = inputs.direction;
    _acceleration = inputs.acceleration;
}

}  // namespace dirtline
