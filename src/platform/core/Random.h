#pragma once
// The game's one seeded random generator. Integer ranges are half-open: Range(6, 14) draws 6..13.
//
// The standard library's distributions are not specified bit for bit, and the ones shipped with
// different compilers draw different numbers from the same engine, so a seed would race differently
// in each build. The engine's raw output is fixed by the standard; every draw here is made from it
// with the game's own arithmetic, so one seed gives one race wherever the game is built.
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

    // The same draws from 64 raw bits each, for generators other than the game's one.
    // IntegerBelow takes as many draws as it needs to stay unbiased; bound must be positive.
    template <class Bits64>
    static std::uint64_t IntegerBelow(std::uint64_t bound, Bits64&& nextBits);
    static float UnitInclusive(std::uint64_t bits);  // in [0, 1]

private:
    static std::mt19937_64& generator();
};

template <class Bits64>
std::uint64_t Random::IntegerBelow(std::uint64_t bound, Bits64&& nextBits) {
    // Rejects the lowest (2^64 mod bound) values so that every result is equally likely.
    const std::uint64_t threshold = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t bits = nextBits();
        if (bits >= threshold) return bits % bound;
    }
}

}  // namespace dirtline
