#pragma once
// A stand-in driver for the player's car. Called once before every frame, it looks at the car
// (the race's car tagged "Player" that its AI does not drive) and the race's
// racing line or checkpoints, and sets only the raw gamepad devices that the desktop input
// settings bind to "Player1Horizontal" and "Player1Vertical" (the left stick's x and the two
// triggers), plus the respawn button when the car is stuck and the boost button when the boost
// gauge is full on a straight. The input mapping then reads them in
// the next input phase, exactly as it would read a real gamepad; the car itself is never touched.
#include <cstddef>

#include "platform/core/Math.h"

namespace dirtline {

class BaseController;
class Engine;
class Input;
class RaceManager;

class Autopilot {
public:
    explicit Autopilot(Engine& engine);

    // Reads the car and sets the devices for the next frame; releases them when there is no car.
    void step();

    // What the last step asked for, before the devices' dead zones: steering −1 … +1 and gas
    // pedal −1 (brake, reverse) … +1.
    float steering() const { return _steering; }
    float gas() const { return _gas; }

private:
    BaseController* findCar(RaceManager& race) const;
    glm::vec3 target(const RaceManager& race, const BaseController& car, float lookAhead);
    void write(Input& input, float steering, float gas, bool respawn);

    Engine& _engine;
    std::size_t _pathIndex = 0;  // the racing line point nearest the car when last looked at
    bool _pathIndexKnown = false;
    float _lineDistance = 0.0f;  // from the car to the nearest racing line point, on the ground
    double _lostSince = -1;      // game time since which the car is off the track or overturned
    double _stuckSince = -1;     // game time since which the car has stayed near _stuckAt
    glm::vec2 _stuckAt{0.0f};
    double _reverseUntil = -1;   // backing out of an obstacle until then
    bool _respawnHeld = false;
    bool _boostHeld = false;
    float _turnAhead = 0.0f;     // degrees the racing line turns over the stretch target() walked
    float _steering = 0.0f;
    float _gas = 0.0f;
};

}  // namespace dirtline
