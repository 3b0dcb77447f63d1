#pragma once
// The profile's tuning values as a race may use them. Loaded values are used unchanged, unless one
// would break the race (an engine force of a billion throws the car off the world, none leaves it
// standing at the start, a boost gauge that refills in no time boosts all race): that one is
// brought to the nearest bound. The bounds lie far beyond what the shop's ten stages reach.
namespace dirtline {

class CarTuning {
public:
    // `key` is the profile key ("Engine", "Grip", "BoostTime", "Handling", "OffRoad", "Suspension"). With
    // `report` a bounded value is logged as an error naming the key.
    static float Bounded(const char* key, float value, bool report);
};

}  // namespace dirtline
