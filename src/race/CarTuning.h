#pragma once
// The profile's tuning values as a race may use them. Loaded values are used unchanged, unless one
// would break the race (an engine force of a billion throws the car off the world, none leaves it
// standing at the start, a boost gauge that refills in no time boosts all race): that one is
// brought to the nearest bound. The bounds lie far beyond what the shop's ten stages reach.
namespace dirtline {

class SolidController;

class CarTuning {
public:
    // The player's car as the shop tunes it: the profile's values of those keys.
    struct Values {
        int engine = 0;
        float grip = 0.0f;
        int handling = 0;
        float offRoad = 0.0f;
        int suspension = 0;
        bool operator==(const Values&) const = default;
    };
    // Tunes `car` (a template or a copy) with the values, each bounded. The steering's torque
    // curve runs over the speeds up to FullThrottleVelocity, set for the car's own engine; an
    // upgraded engine takes the car faster, and the curve is stretched with it (the ratio of the
    // two stays the template's): otherwise every stage of top speed it bought would be spent in
    // corners the car could no longer turn in.
    static void Apply(SolidController& car, const Values& values, bool report);

    // `key` is the profile key ("Engine", "Grip", "BoostTime", "Handling", "OffRoad", "Suspension"). With
    // `report` a bounded value is logged as an error naming the key.
    static float Bounded(const char* key, float value, bool report);
};

}  // namespace dirtline
