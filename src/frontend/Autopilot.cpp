#include "frontend/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/VehicleAI.h"
#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "race/RaceManager.h"
#include "race/Waypoints.h"
#include "platform/ui/Slider.h"
#include "vehicles/BoostPlayer.h"
#include "vehicles/BaseController.h"

namespace dirtline {

namespace {

// The ground plane: the racing lines lie at height 0 while the car rides above them.
glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

// Degrees from the car's heading to `to`, positive toward a right turn, in (−180, 180].
float headingError(const glm::vec3& forward, const glm::vec2& to) {
    float error = glm::degrees(std::atan2(to.x, to.y) - std::atan2(forward.x, forward.z));
    while (error > 180.0f) error -= 360.0f;
    while (error <= -180.0f) error += 360.0f;
    return error;
}

// The device value that the binding's dead zone and rescaling turn back into `value`.
float throughDeadZone(float value, float deadZone) {
    float magnitude = std::min(1.0f, std::abs(value));
    if (magnitude < 1e-4f) return 0.0f;
    return std::copysign(deadZone + (1.0f - deadZone) * magnitude, value);
}

constexpr float stickDeadZone = 0.2f;    // "leftx" in the desktop settings
constexpr float triggerDeadZone = 0.1f;  // both triggers
constexpr float stuckDistance = 5.0f;    // covering less ground than this ...
constexpr double reverseSeconds = 1.2;
constexpr float searchWindow = 12;       // racing line points looked at ahead of the last one
constexpr float lostDistance = 25.0f;    // farther from the line than this: search all of it
constexpr float offTrackDistance = 30.0f;  // this far from the racing line the car is lost
constexpr float cornerDistance = 35.0f;  // the stretch of line ahead whose turning sets the speed
constexpr float topCornerSpeed = 40.0f;
constexpr float straightLift = 8.0f;    // degrees
constexpr float minCornerSpeed = 12.0f;
constexpr float straightTurn = 20.0f;    // the line ahead turns less than this ...
constexpr float boostDistance = 80.0f;   // ... over this far, what a boost covers: a straight to boost on

}  // namespace

Autopilot::Autopilot(Engine& engine) : _engine(engine) {}

BaseController* Autopilot::findCar(RaceManager& race) const {
    auto drivenByAI = [](const BaseController& car) {
        auto* ai = car.gameObject().GetComponent<VehicleAI>();
        return ai && ai->Active;
    };
    // The car tagged "Player" that its AI does not drive (opponents' templates may share the
    // player's tag); failing that, the car the devices drive (player 1 with the input mapping),
    // and before the start any car its AI does not drive.
    for (const auto& [position, car] : race.Players())
        if (car && car->CompareTag("Player") && !drivenByAI(*car)) return car;
    for (const auto& [position, car] : race.Players())
        if (car && car->controllerId() == 0) return car;
    for (const auto& [position, car] : race.Players())
        if (car && !drivenByAI(*car)) return car;
    return nullptr;
}

glm::vec3 Autopilot::target(const RaceManager& race, const BaseController& car, float lookAhead) {
    glm::vec2 at = flat(car.transform().position());
    const Waypoints* line = race.AIWaypoints.empty() ? nullptr : race.AIWaypoints.front();
    if (!line || line->items.size() < 2) {
        // No racing line: the next checkpoint to pass.
        std::size_t next = static_cast<std::size_t>(std::max(0, car.currentWaypoint()));
        if (next < race.Checkpoints.size() && race.Checkpoints[next]) return race.Checkpoints[next]->transform().position();
        return car.transform().position() + car.transform().forward() * lookAhead;
    }
    const std::vector<glm::vec3>& items = line->items;
    const std::size_t n = items.size();
    // The nearest point, looked for just ahead of the last one so that a line that passes close
    // to itself does not send the car back; a car far from it (respawned, pushed off) searches all.
    auto nearestFrom = [&](std::size_t from, std::size_t count) {
        std::size_t best = from % n;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < count; ++k) {
            std::size_t i = (from + k) % n;
            float d = glm::distance(at, flat(items[i]));
            if (d < bestDistance) bestDistance = d, best = i;
        }
        return std::pair{best, bestDistance};
    };
    auto [index, distance] = _pathIndexKnown ? nearestFrom(_pathIndex, static_cast<std::size_t>(searchWindow))
                                             : nearestFrom(0, n);
    if (distance > lostDistance) std::tie(index, distance) = nearestFrom(0, n);
    _pathIndex = index;
    _pathIndexKnown = true;
    _lineDistance = distance;

    // Checkpoints count only when crossed: a car that has left the next one behind (the line
    // point nearest to it lies more than half the line back) turns back for it.
    std::size_t next = static_cast<std::size_t>(std::max(0, car.currentWaypoint()));
    if (next < race.Checkpoints.size() && race.Checkpoints[next]) {
        glm::vec3 checkpoint = race.Checkpoints[next]->transform().position();
        std::size_t checkpointIndex = 0;
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < n; ++i)
            if (float d = glm::distance(flat(checkpoint), flat(items[i])); d < best) best = d, checkpointIndex = i;
        if ((checkpointIndex + n - index) % n > n / 2) {
            _turnAhead = 180.0f;
            return checkpoint;
        }
    }

    // Walk the line from the nearest point by lookAhead, adding up how far it turns on the way.
    glm::vec2 point = flat(items[index]);
    float left = lookAhead;
    _turnAhead = 0.0f;
    glm::vec2 previousDirection{0.0f};
    for (std::size_t k = 1; k <= n; ++k) {
        glm::vec2 next = flat(items[(index + k) % n]);
        float segment = glm::distance(point, next);
        if (segment < 1e-4f) continue;
        glm::vec2 direction = (next - point) / segment;
        if (k > 1) _turnAhead += glm::degrees(std::acos(std::clamp(glm::dot(direction, previousDirection), -1.0f, 1.0f)));
        previousDirection = direction;
        if (segment >= left) {
            point += (next - point) * (left / segment);
            break;
        }
        left -= segment;
        point = next;
    }
    return {point.x, 0.0f, point.y};
}

void Autopilot::step() { write(decide()); }

Autopilot::Controls Autopilot::decide() {
    RaceManager* race = _engine.FirstOfType<RaceManager>();
    BaseController* car = race ? findCar(*race) : nullptr;
    _hasCar = car != nullptr;
    if (!car) {
        _pathIndexKnown = false;
        _lineDistance = 0.0f;
        _boostFullSince = -1;
        return {};
    }
    const double now = _engine.time().time;
    const float speed = car->Speed();
    const glm::vec3 forward = car->transform().forward();
    const glm::vec2 at = flat(car->transform().position());
    const float lookAhead = std::clamp(5.0f + 0.3f * speed, 7.0f, 16.0f);
    // How far the line turns over the next stretch sets the corner speed (measured first, as the
    // steering target below resets the measure to its own shorter stretch).
    _turnAhead = 0.0f;
    const float farError = headingError(forward, flat(target(*race, *car, cornerDistance)) - at);
    const float turn = std::max(_turnAhead, std::abs(farError));
    const float error = headingError(forward, flat(target(*race, *car, lookAhead)) - at);

    float steering = std::clamp(error / 30.0f, -1.0f, 1.0f);
    // Full throttle on straights; off the gas above the corner speed, braking well above it.
    // On a straight (the line ahead turning less than straightLift) there is no corner to slow
    // for: an upgraded engine's higher top speed is used there, not lifted away.
    const float cornerSpeed =
        turn < straightLift ? std::numeric_limits<float>::max()
                            : judgement.cornerSpeedScale *
                                  std::clamp(topCornerSpeed * (1.0f - turn / 110.0f), minCornerSpeed, topCornerSpeed);
    float gas = 1.0f;
    if (speed > cornerSpeed + 4.0f) gas = -0.6f;
    else if (speed > cornerSpeed) gas = 0.15f;

    // Far off the line or on its side or roof (pushed off, flipped, falling off the ground): only
    // a respawn brings the car back.
    const bool lost = _lineDistance > offTrackDistance || car->transform().up().y < 0.4f;
    if (!lost || !car->IsPlaying()) _lostSince = -1;
    else if (_lostSince < 0) _lostSince = now;

    bool respawn = false;
    if (!car->IsPlaying()) {
        _stuckSince = -1;
        _reverseUntil = -1;
    } else if (_lostSince >= 0 && now - _lostSince > judgement.lostSeconds) {
        respawn = !_respawnHeld;
        _lostSince = -1;
    } else if (now < _reverseUntil) {
        // Backing out: the steering is mirrored, which points the nose toward the target.
        steering = -std::copysign(1.0f, error);
        gas = -1.0f;
    } else {
        // Stuck is measured as ground covered, not speed: a car wedged against another rocks
        // back and forth at a few units a second without getting anywhere.
        if (_stuckSince < 0 || glm::distance(at, _stuckAt) > stuckDistance) {
            _stuckSince = now;
            _stuckAt = at;
        }
        if (now - _stuckSince > judgement.respawnSeconds) {
            respawn = !_respawnHeld;
            _stuckSince = -1;
        } else if (now - _stuckSince > judgement.stuckSeconds && _reverseUntil < _stuckSince) {
            _reverseUntil = now + reverseSeconds;
        }
    }
    if (respawn) _pathIndexKnown = false;
    // The boost button's gauge, full, on a straight: press the boost for one frame.
    // A boost lasts long enough to cover a long stretch, so all of that stretch must be straight.
    const auto* button = _engine.FindObjectOfType<BoostPlayer>();
    const bool gaugeFull = button && button->slider && button->slider->value() >= 1.0f;
    if (!gaugeFull) _boostFullSince = -1;
    else if (_boostFullSince < 0) _boostFullSince = now;
    bool boost = false;
    if (gaugeFull && car->IsPlaying() && !respawn && gas > 0.9f && turn < straightTurn && !_boostHeld) {
        _turnAhead = 0.0f;
        target(*race, *car, boostDistance);
        boost = _turnAhead < straightTurn;
    }
    return {steering, gas, respawn, boost};
}

void Autopilot::write(const Controls& controls) {
    _steering = controls.steering;
    _gas = controls.gas;
    _respawnHeld = controls.respawn;
    _boostHeld = controls.boost;
    Input* input = _engine.system<Input>();
    if (!input) return;
    const float gas = controls.gas;
    input->setGamepadAxis("leftx", throughDeadZone(controls.steering, stickDeadZone));
    input->setGamepadAxis("righttrigger", gas > 0 ? throughDeadZone(gas, triggerDeadZone) : 0.0f);
    input->setGamepadAxis("lefttrigger", gas < 0 ? throughDeadZone(-gas, triggerDeadZone) : 0.0f);
    input->setGamepadButton("y", controls.respawn);
    input->setGamepadButton("x", controls.boost);
}

}  // namespace dirtline
