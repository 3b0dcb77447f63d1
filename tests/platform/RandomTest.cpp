// The game's draws: their ranges, and that one seed gives the same numbers whatever standard
// library the game was built with (the values below are fixed by the generator's raw output).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"

using namespace dirtline;

TEST(Random, OneSeedDrawsTheSameNumbersInEveryBuild) {
    Random::seed(7);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
    const float f = Random::Range(-2.0f, 2.0f);
    Random::seed(7);
    EXPECT_EQ(Random::Range(0, 100), ints[0]) << "reseeding starts the sequence again";
    EXPECT_EQ(ints, (std::vector<int>{15, 50, 78, 46, 21, 28}));
    EXPECT_FLOAT_EQ(f, 1.33009195f);
}

TEST(Random, IntegerRangesAreHalfOpenAndReachEveryValue) {
    Random::seed(3);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(Random::Range(6, 14));
    EXPECT_EQ(seen, (std::set<int>{6, 7, 8, 9, 10, 11, 12, 13}));

    struct Case { int min, max; };
    for (Case c : {Case{5, 5}, Case{9, 2}}) EXPECT_EQ(Random::Range(c.min, c.max), c.min) << "an empty range gives its minimum";
    for (int i = 0; i < 100; ++i) {
        const int wide = Random::Range(INT_MIN, INT_MAX);  // a span wider than int itself
        EXPECT_LT(wide, INT_MAX);
        EXPECT_EQ(Random::Range(-3, -2), -3);
    }
}

TEST(Random, FloatRangesIncludeBothEnds) {
    EXPECT_EQ(Random::UnitInclusive(0), 0.0f);
    EXPECT_EQ(Random::UnitInclusive(~std::uint64_t{0}), 1.0f);
    Random::seed(11);
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.26f);
    EXPECT_GT(high, 0.74f);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, UnboundedDrawsRejectTheBiasedTail) {
    // With a bound of 3, 2^64 mod 3 = 1: the raw value 0 would favour the result 0 and is skipped.
    std::vector<std::uint64_t> raw{0, 5};
    std::size_t next = 0;
    EXPECT_EQ(Random::IntegerBelow(3, [&] { return raw[next++]; }), 2u);
    EXPECT_EQ(next, 2u);
}
