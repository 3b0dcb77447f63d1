#pragma once
// The game's one seeded random generator. Integer ranges are half-open: Range(6, 14) draws 6..13.
#include <cstdint>
#include <random>

namespace dirtline {

class Random {
public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // in [0, 1]

private:
    static std::mt19937_64& generator();
};

}  // namespace dirtline
