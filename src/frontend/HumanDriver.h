#pragma once
// A test driver that drives like an ordinary player with a thumb on the touch controls: the
// Autopilot decides, and this driver hands the devices a worse version of it. The touch arrows and
// pedals are on or off, so are its steering and gas; it reacts a little late; it misjudges how fast
// a corner can be taken and how much steering a turn needs, and redraws both misjudgements every
// few seconds; now and then its thumb slips off a control; it notices late that the car is stuck;
// and it presses the boost a moment after the gauge fills. Its own generator, seeded from the
// run's seed, makes every one of these choices, so a seed repeats exactly and the game's own
// random draws are the same as with the autopilot.
//
// The skill levels differ only in the numbers of Traits; docs/balance.md says how "average" was
// calibrated against the autopilot.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

#include "frontend/Autopilot.h"

namespace dirtline {

class Engine;

class HumanDriver : public CarDriver {
public:
    enum class Skill { Novice, Average, Good };
    struct Traits {
        double reactionSeconds;      // from what the road asks to the thumb's answer
        float cornerMisjudgement;    // corner speeds taken at 1 ± this of the autopilot's
        float steeringMisjudgement;  // steering asked of the arrows at 1 ± this of the autopilot's
        double judgementSeconds;     // the misjudgements last this long, ± half
        float slipsPerMinute;        // thumb slips: a control let go or the wrong arrow, briefly
        double slipSeconds;          // how long a slip lasts, ± half
        double stuckLateSeconds;     // added to the autopilot's wait before it backs out or respawns
        double boostLateSeconds;     // after the gauge fills, at most this long before it is pressed
    };
    static Traits traitsOf(Skill skill);
    // "novice", "average", "good"; nothing for another name.
    static std::optional<Skill> skillNamed(const std::string& name);

    HumanDriver(Engine& engine, Skill skill, std::uint64_t seed);

    void step() override;

    // What the last step handed the devices.
    const Autopilot::Controls& controls() const { return _controls; }

private:
    double uniform();                   // [0, 1)
    double around(double value, double spread);  // value × (1 ± spread), uniformly
    void redrawJudgement(double now);

    Engine& _engine;
    Traits _traits;
    std::mt19937_64 _random;
    Autopilot _autopilot;
    std::deque<Autopilot::Controls> _seen;  // the autopilot's wishes of the last frames, newest last
    float _steeringGain = 1.0f;
    double _judgementUntil = -1;
    double _nextSlipAt = -1;
    double _slipUntil = -1;
    int _slipKind = 0;
    double _boostAt = -1;                   // the gauge's moment to be pressed, once it is full
    int _steeringHeld = 0;                  // −1 left arrow, +1 right arrow, 0 none
    int _tapSide = 0;                       // the arrow being tapped
    float _tapShare = 0.0f;                 // taps owed to the turn (the steering asked, added up)
    double _tapUntil = -1;                  // the next tap decision
    Autopilot::Controls _controls;
};

}  // namespace dirtline
