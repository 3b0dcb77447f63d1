#include "race/CarTuning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "vehicles/SolidController.h"

namespace dirtline {
namespace {

struct Bound {
    const char* key;
    float least, most;
};
// The shop starts at engine 600, grip 2.65, boost time 64 s, handling 2750, off-road 2.5 and
// suspension 1350; its ten stages end at 750, 6.15, 49 s, 4150, 1 and 2950. The lower bounds keep a
// car that can still climb, turn and stay on its wheels on every track, so a race always ends.
constexpr Bound bounds[] = {{"Engine", 300.0f, 1500.0f},
                            {"Grip", 1.0f, 15.0f},
                            {"BoostTime", 10.0f, 600.0f},  // seconds the boost gauge takes to refill
                            {"Handling", 1000.0f, 10000.0f},
                            {"OffRoad", 0.5f, 5.0f},  // divides the gas pedal off the road
                            {"Suspension", 300.0f, 10000.0f}};

}  // namespace

float CarTuning::Bounded(const char* key, float value, bool report) {
    const Bound* bound = std::find_if(std::begin(bounds), std::end(bounds),
                                      [&](const Bound& b) { return std::strcmp(b.key, key) == 0; });
    // A key the table lacks returns its value unchecked. NaN fails both comparisons, so it goes on
    // to the next step.
    if (bound == std::end(bounds) || (value >= bound->least && value <= bound->most)) return value;
    // NaN compares false with both bounds and would come through std::clamp unchanged, so it takes
    // the lower bound instead.
    const float used = std::isnan(value) ? bound->least : std::clamp(value, bound->least, bound->most);
    if (report)
        Log::error(std::string("Race set-up: the profile's \"") + key + "\" of " + std::to_string(value) +
                   " is outside " + std::to_string(bound->least) + " to " + std::to_string(bound->most) +
                   "; this race uses " + std::to_string(used));
    return used;
}

void CarTuning::Apply(SolidController& car, const Values& values, bool report) {
    const float engineForce = Bounded("Engine", static_cast<float>(values.engine), report);
    if (car.EngineForce > 0.0f) car.FullThrottleVelocity *= engineForce / car.EngineForce;
    car.EngineForce = engineForce;
    car.CarGrip = Bounded("Grip", values.grip, report);
    car.SteeringSpeed = Bounded("Handling", static_cast<float>(values.handling), report);
    car.OffroadPenaltyFactor = Bounded("OffRoad", values.offRoad, report);
    car.DamperConstant = Bounded("Suspension", static_cast<float>(values.suspension), report);
}

}  // namespace dirtline
