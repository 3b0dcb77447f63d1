#pragma once
// The showcase car's driver: late in every frame it aims at the next point of one of the
// backdrop's paths and turns the angle to it into steering and throttle with the race AI's rule,
// handing them to the car's controller. Unlike the race AI it has no stuck test, no respawns and
// no race state: it drives whether or not the controller is "playing", and simply circles its
// path until the car meets a "RespawnerMenu" object.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class BaseController;
class MenuCarManager;
class SolidController;

class AIMenuCars : public Behaviour {
    DIRTLINE_COMPONENT(AIMenuCars)
public:
    int WayPointsArrayNumber = 0;            // which of the spawner's AIWaypoints to follow
    int MinimalDistanceToNextWaypoint = 10;  // ground-plane distance at which a point is reached
    float FullThrottle = 1.0f;
    float SmallThrottle = 0.3f;

    void fields(FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    virtual void EvaluateNextWaypoint();
    virtual void EvaluateDirection();
    virtual void CalculateValues();
    virtual float PlaneDistanceToWaypoints() const;

    int currentWaypoint() const { return _currentWaypoint; }
    const glm::vec3& targetWaypoint() const { return _targetWaypoint; }
    float direction() const { return _direction; }
    float acceleration() const { return _acceleration; }

protected:
    MenuCarManager* _raceManager = nullptr;
    const std::vector<glm::vec3>* _AIWaypoints = nullptr;  // the spawner's path, shared
    int _currentWaypoint = 0;
    glm::vec3 _targetWaypoint{0.0f};
    BaseController* _controller = nullptr;
    float _direction = 0.0f;
    float _acceleration = 0.0f;
    SolidController* _solidController = nullptr;
    float _targetAngleAbsolute = 0.0f;
    int _newDirection = 1;
};

}  // namespace dirtline
