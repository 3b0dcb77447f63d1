/*
 * Looks up a tuning value's range by its profile key and pulls a value outside that range to the
 * nearer end: Grip 20 becomes 15, while Grip 6 passes unchanged.
 */
#include "race/CarTuning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace dirtline {
namespace {

struct Bound {
    const char* key;
    float least, most;
};
// The shop's ten stages end at engine 750, grip 6.15, handling 4150, off-road 1 and suspension 2950.
constexpr Bound bounds[] = {{"Engine", 0.0f, 1500.0f},
                            {"Grip", 0.0f, 15.0f},
                            {"Handling", 0.0f, 10000.0f},
                            {"OffRoad", 0.5f, 10.0f},  // divides the gas pedal off the road
                            {"Suspension", 0.0f, 10000.0f}};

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

}  // namespace dirtline
