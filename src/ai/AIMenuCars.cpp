#include "ai/AIMenuCars.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "ai/MenuCarManager.h"
#include "ai/VehicleAI.h"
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
    const auto index = static_cast<std::size_t>(WayPointsArrayNumber);
    Waypoints* path = WayPointsArrayNumber >= 0 && index < paths.size() && paths[index]
                          ? paths[index]->GetComponent<Waypoints>()
                          : nullptr;
    if (!path || path->items.empty())
        throw std::runtime_error("AIMenuCars: the MenuCarManager has no path " + std::to_string(WayPointsArrayNumber));
    _AIWaypoints = &path->items;
    _currentWaypoint = 0;
    _targetWaypoint = _AIWaypoints->front();
}

void AIMenuCars::LateUpdate() {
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
    if (PlaneDistanceToWaypoints() >= static_cast<float>(MinimalDistanceToNextWaypoint)) return;
    if (++_currentWaypoint >= static_cast<int>(_AIWaypoints->size())) _currentWaypoint = 0;
    _targetWaypoint = (*_AIWaypoints)[static_cast<std::size_t>(_currentWaypoint)];
}

void AIMenuCars::EvaluateDirection() {
    // Tilted by more than about 26 degrees (a bump, a roll): the last decision stands.
    if (_solidController) {
        const float up = _solidController->HorizontalAngle();
        if (up < 0.9f || up > 1.1f) return;
    }
    glm::vec3 t = _targetWaypoint - transform().position();
    glm::vec3 f = transform().forward();
    t.y = 0.0f;
    f.y = 0.0f;
    const float lengths = glm::length(f) * glm::length(t);
    _targetAngleAbsolute =
        lengths > 1e-15f ? glm::degrees(std::acos(glm::clamp(glm::dot(f, t) / lengths, -1.0f, 1.0f))) : 0.0f;
    _newDirection = glm::cross(f, t).y < 0.0f ? -1 : 1;
}

void AIMenuCars::CalculateValues() {
    const float a = _targetAngleAbsolute;
    if (a > VehicleAI::_largeAngleDistance) {
        _direction = static_cast<float>(-_newDirection);
        _acceleration = _controller->Speed() > VehicleAI::_minimalSpeedForBrakes ? -FullThrottle : SmallThrottle;
    } else if (a > VehicleAI::_smallAngleDistance) {
        _direction = static_cast<float>(_newDirection);
        _acceleration = SmallThrottle;
    } else {
        _direction = 0.0f;
        _acceleration = FullThrottle;
    }
}

}  // namespace dirtline
