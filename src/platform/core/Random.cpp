#include "platform/core/Random.h"

namespace dirtline {
namespace {
std::uint64_t g_seed = 0;
}

std::mt19937_64& Random::generator() {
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
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(generator());
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace dirtline
