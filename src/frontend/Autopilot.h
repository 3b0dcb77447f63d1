#pragma once
// A stand-in driver for the player's car. Called once before every frame, it looks at the car
// (the race's car tagged "Player" that its AI does not drive) and the race's
// racing line or checkpoints, and sets only the raw gamepad devices that the desktop input
// settings bind to "Player1Horizontal" and "Player1Vertical" (the left stick's x and the two
// triggers), plus the respawn button when the car is stuck and the boost button when the boost
// gauge is full on a straight. The input mapping then reads them in
// the next input phase, exactly as it would read a real gamepad; the car itself is never touched.
//
// decide() and write() are apart so that another driver (HumanDriver) can take the autopilot's
// wishes and hand the devices something worse.
#include <cstddef>

#include "frontend/CarDriver.h"
#include "platform/core/Math.h"

namespace dirtline {

class BaseController;
class Engine;
class Input;
class RaceManager;

class Autopilot : public CarDriver {
public:
    // What the driver hands the devices for one frame: steering −1 … +1, gas pedal −1 (brake,
    // reverse) … +1, and the two buttons, each pressed for one frame.
    struct Controls {
        float steering = 0.0f;
        float gas = 0.0f;
        bool respawn = false;
        bool boost = false;
    };
    // How the autopilot reads the road; a human-like driver misjudges it.
    struct Judgement {
        float cornerSpeedScale = 1.0f;  // the speed it takes corners at, against its own rule
        double stuckSeconds = 2.5;      // covering less ground than stuckDistance this long: back out
        double respawnSeconds = 6.0;    // still stuck after backing out: respawn
        double lostSeconds = 2.0;       // off the track or overturned this long: respawn
    };

    explicit Autopilot(Engine& engine);

    // Reads the car and sets the devices for the next frame; releases them when there is no car.
    void step() override;
    // What step() would write this frame, without writing it. Without a car: all released.
    Controls decide();
    // Sets the devices the desktop settings bind to the player's car, through their dead zones.
    void write(const Controls& controls);
    // Whether there is a car to drive (after the last decide()).
    bool hasCar() const { return _hasCar; }
    // Game time since which the boost gauge has been full, or < 0 (after the last decide()).
    double boostFullSince() const { return _boostFullSince; }

    Judgement judgement;

    // What the last step asked for, before the devices' dead zones: steering −1 … +1 and gas
    // pedal −1 (brake, reverse) … +1.
    float steering() const { return _steering; }
    float gas() const { return _gas; }

private:
    BaseController* findCar(RaceManager& race) const;
    glm::vec3 target(const RaceManager& race, const BaseController& car, float lookAhead);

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
    bool _hasCar = false;
    double _boostFullSince = -1;
    float _turnAhead = 0.0f;     // degrees the racing line turns over the stretch target() walked
    float _steering = 0.0f;
    float _gas = 0.0f;
};

}  // namespace dirtline
