/*
 * Holds one process-wide engine behind static functions: seed() restarts its sequence, and each
 * draw from it advances the state that all callers share, so the order of calls decides the
 * numbers.
 */
#include "platform/core/Random.h"

#include <algorithm>

namespace dirtline {
namespace {
std::uint64_t g_seed = 0;
}

std::mt19937_64& Random::generator() {
    // Built on first use from g_seed, so draws made before any seed() follow seed 0.
    static std::mt19937_64 engine(g_seed);
    return engine;
}

void Random::seed(std::uint64_t seed) {
    g_seed = seed;
    generator().seed(seed);
}

std::uint64_t Random::currentSeed() { return g_seed; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because a span such as INT_MIN to INT_MAX overflows int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t offset = IntegerBelow(span, [] { return generator()(); });
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset));
}

float Random::UnitInclusive(std::uint64_t bits) {
    // The top 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    constexpr float top = static_cast<float>((1u << 24) - 1u);
    return static_cast<float>(bits >> 40) / top;
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const float drawn = minInclusive + UnitInclusive(generator()()) * (maxInclusive - minInclusive);
    // Float rounding in the sum can land just above the maximum.
    return std::min(drawn, maxInclusive);
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace dirtline
