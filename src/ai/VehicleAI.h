#pragma once
// The AI driver on a race car. Active is true on an opponent's car: late in every frame the AI
// checks whether the car is stuck (and respawns it), aims at the next point of its racing line
// and turns the angle to that point into a steering direction and a throttle, which it hands to
// the car's controller through the same two input operations the player's controls use.
// On the player's car (Active false) it never drives: before the first frame it copies the
// profile's upgrade values into the car's physics settings, and every frame it writes the
// on-screen lap counter.
//
// The racing line is the race manager's AIWaypoints[WayPointsArrayNumber]; its point list is
// shared, not copied. After every respawn of the car the AI aims at the closest point ahead.
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "vehicles/IAutoDriver.h"

namespace dirtline {

class BaseController;
class RaceManager;
class SolidController;
class Text;

class VehicleAI : public Behaviour, public IAutoDriver {
    DIRTLINE_COMPONENT(VehicleAI)
public:
    // Scene settings.
    bool Active = false;                     // true: the AI drives this car; false: the player's car
    float TimeBeforeStuck = 3.0f;            // seconds within the stuck radius before a respawn; ≤ 0: off
    // Seconds of racing without reaching its next checkpoint before a respawn; ≤ 0: off. Catches a
    // car the stuck radius cannot: one circling a waypoint it cannot reach, or shunting to and fro.
    float TimeBeforeLost = 30.0f;
    int MinimalDistanceToNextWaypoint = 10;  // ground-plane distance at which a waypoint is reached
    float FullThrottle = 1.0f;               // straight ahead; its negative is the reverse throttle
    float SmallThrottle = 0.3f;              // while turning, and creeping with the target behind
    bool OverrideSteringSpeed = false;       // write SteeringSpeed into the controller every frame
    int SteeringSpeed = 300;
    int WayPointsArrayNumber = 0;            // index into the race manager's AIWaypoints

    bool DrivesTheCar() const override { return Active; }
    void SetDrivesTheCar(bool drives) override { Active = drives; }

    // The on-screen lap counter (player's car only), found by the tag "lapTxt".
    Text* lapTxt = nullptr;

    // Above it the target counts as behind the car (degrees).
    static constexpr float _largeAngleDistance = 90.0f;
    // At or below it the target counts as straight ahead (degrees).
    static constexpr float _smallAngleDistance = 5.0f;
    // Above this speed a car whose target is behind reverses.
    static constexpr float _minimalSpeedForBrakes = 0.5f;
    // Stuck radius (world units).
    static constexpr float _maximalDistanceStuck = 0.5f;

    void fields(FieldVisitor& v) override;

    void Start() override;
    // The lap counter; not meant to be replaced by a derived driver.
    void Update() final;
    // The driving step.
    void LateUpdate() override;

    virtual void ResetAIWaypointToClosest();
    virtual bool IsStuck();
    bool IsLost();
    virtual void EvaluateNextWaypoint();
    virtual void EvaluateDirection();
    virtual void CalculateValues();
    virtual float PlaneDistanceToWaypoints() const;
    // More checkpoints ahead of the player's car than the race's catch-up rule allows.
    bool IsFarAheadOfThePlayer() const;

    // Read-only views of the driving state.
    int currentWaypoint() const { return _currentWaypoint; }
    const glm::vec3& targetWaypoint() const { return _targetWaypoint; }
    float direction() const { return _direction; }
    float acceleration() const { return _acceleration; }
    float targetAngleAbsolute() const { return _targetAngleAbsolute; }
    int newDirection() const { return _newDirection; }
    float stuckTime() const { return _stuckTime; }
    bool hasPath() const { return _AIWaypoints && !_AIWaypoints->empty(); }

protected:
    const std::vector<glm::vec3>* _AIWaypoints = nullptr;  // the followed path's own list
    BaseController* _controller = nullptr;
    RaceManager* _raceManager = nullptr;
    SolidController* _solidController = nullptr;
    int _currentWaypoint = 0;
    float _direction = 0.0f;
    float _acceleration = 0.0f;
    glm::vec3 _targetWaypoint{0.0f};
    float _targetAngleAbsolute = 0.0f;
    int _newDirection = 1;
    float _stuckTime = 0.0f;           // game time the car was first seen inside the radius; 0: not counting
    double _lostSince = -1.0;          // game time of its last checkpoint progress; < 0: not counting yet
    std::pair<int, int> _lastProgress{0, 0};  // lap and next checkpoint then
    glm::vec3 _lastPosition{0.0f};     // reference point of the stuck test

private:
    void copyProfileValues();

    Event<>::Subscription _onRespawn;
};

}  // namespace dirtline
