#include "frontend/HumanDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"

namespace dirtline {

namespace {

// A thumb holds an arrow down through a turn that asks for this much steering or more; for less it
// taps the arrow, down for about as large a share of the time as the steering asked, deciding
// again every tapSeconds (a thumb taps a few times a second, not every frame). Below the last
// figure it leaves the arrows alone.
constexpr float arrowHeld = 0.8f;
constexpr double tapSeconds = 0.1;
constexpr float arrowsAlone = 0.08f;
// The gas pedal is pressed for a wish above the first, the brake for one below the second;
// between them the thumb rests.
constexpr float gasDown = 0.5f;
constexpr float brakeDown = -0.3f;


}  // namespace

HumanDriver::Traits HumanDriver::traitsOf(Skill skill) {
    switch (skill) {
    case Skill::Novice: return {0.16, 0.12f, 0.30f, 4.0, 2.0f, 0.6, 3.0, 4.0};
    case Skill::Good: return {0.065, 0.03f, 0.08f, 5.0, 0.5f, 0.4, 0.5, 1.0};
    case Skill::Average: break;
    }
    // Calibrated to race about 5 % slower than the autopilot (docs/balance.md).
    return {0.10, 0.05f, 0.15f, 4.0, 1.0f, 0.5, 1.5, 2.0};
}

std::optional<HumanDriver::Skill> HumanDriver::skillNamed(const std::string& name) {
    if (name == "novice") return Skill::Novice;
    if (name == "average") return Skill::Average;
    if (name == "good") return Skill::Good;
    return std::nullopt;
}

HumanDriver::HumanDriver(Engine& engine, Skill skill, std::uint64_t seed)
    : _engine(engine), _traits(traitsOf(skill)), _random(seed ^ 0x6875'6d61'6e64'7276ull), _autopilot(engine) {
    const Autopilot::Judgement quick;
    _autopilot.judgement.stuckSeconds = quick.stuckSeconds + _traits.stuckLateSeconds;
    _autopilot.judgement.respawnSeconds = quick.respawnSeconds + _traits.stuckLateSeconds;
    _autopilot.judgement.lostSeconds = quick.lostSeconds + _traits.stuckLateSeconds;
}

// From the generator's raw bits, which every standard library gives alike (its distributions do not).
double HumanDriver::uniform() { return static_cast<double>(_random() >> 11) * 0x1.0p-53; }

double HumanDriver::around(double value, double spread) { return value * (1.0 + spread * (2.0 * uniform() - 1.0)); }

void HumanDriver::redrawJudgement(double now) {
    _autopilot.judgement.cornerSpeedScale = static_cast<float>(around(1.0, _traits.cornerMisjudgement));
    _steeringGain = static_cast<float>(around(1.0, _traits.steeringMisjudgement));
    _judgementUntil = now + around(_traits.judgementSeconds, 0.5);
}

void HumanDriver::step() {
    const double now = _engine.time().time;
    Autopilot::Controls wish = _autopilot.decide();
    if (!_autopilot.hasCar()) {
        _seen.clear();
        _steeringHeld = 0;
        _boostAt = -1;
        _controls = {};
        _autopilot.write(_controls);
        return;
    }
    if (now >= _judgementUntil) redrawJudgement(now);
    if (_nextSlipAt < 0 && _traits.slipsPerMinute > 0)
        _nextSlipAt = now - std::log(1.0 - uniform()) * 60.0 / _traits.slipsPerMinute;

    // The thumb answers what the road looked like a reaction time ago.
    _seen.push_back(wish);
    const auto lag = static_cast<std::size_t>(std::lround(_traits.reactionSeconds / std::max(1e-3f, _engine.time().deltaTime())));
    while (_seen.size() > lag + 1) _seen.pop_front();
    const Autopilot::Controls& seen = _seen.front();

    Autopilot::Controls out;
    const float steering = std::clamp(seen.steering * _steeringGain, -1.0f, 1.0f);
    if (std::abs(steering) >= arrowHeld) {
        _steeringHeld = steering > 0 ? 1 : -1;
        _tapShare = 0.0f;
        _tapUntil = now + tapSeconds;
    } else if (std::abs(steering) < arrowsAlone) {
        _steeringHeld = 0;
        _tapShare = 0.0f;
    } else if (now >= _tapUntil) {
        // The share of taps owed to the turn so far decides the next one.
        const int side = steering > 0 ? 1 : -1;
        if (side != _tapSide) _tapShare = 0.0f, _tapSide = side;
        _tapShare += std::abs(steering);
        _steeringHeld = _tapShare >= 0.5f ? side : 0;
        if (_steeringHeld != 0) _tapShare -= 1.0f;
        _tapUntil = now + tapSeconds;
    }
    out.steering = static_cast<float>(_steeringHeld);
    out.gas = seen.gas > gasDown ? 1.0f : seen.gas < brakeDown ? -1.0f : 0.0f;
    out.respawn = seen.respawn;

    // The boost waits a moment after the gauge fills, then goes at the autopilot's next straight.
    if (_autopilot.boostFullSince() < 0) _boostAt = -1;
    else if (_boostAt < 0) _boostAt = _autopilot.boostFullSince() + uniform() * _traits.boostLateSeconds;
    out.boost = seen.boost && _boostAt >= 0 && now >= _boostAt;

    if (_nextSlipAt >= 0 && now >= _nextSlipAt && _slipUntil < now) {
        _slipUntil = now + around(_traits.slipSeconds, 0.5);
        _slipKind = static_cast<int>(uniform() * 3.0);
        _nextSlipAt = -1;
    }
    if (now < _slipUntil) {
        if (_slipKind == 0) out.steering = 0.0f;                                          // off the arrow
        else if (_slipKind == 1) out.steering = out.steering != 0 ? -out.steering : 1.0f; // the other arrow
        else out.gas = 0.0f;                                                              // off the pedal
    }
    _controls = out;
    _autopilot.write(out);
}

}  // namespace dirtline
