// The game's own float trigonometry: accurate against double precision, C's answers for the special
// values, and the one every caller gets when it asks the C library by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "platform/core/FloatMath.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

using namespace dirtline;

namespace {

// How many float ulps `got` lies from the double `exact`.
double ulpsFrom(float got, double exact) {
    const float near = static_cast<float>(exact);
    // The unit is the gap from |near| to the next float away from zero. At near = 1 that is 2^-23;
    // at near = 0 it is the smallest denormal, so the division below still has a nonzero divisor.
    const double ulp = std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
    // The subtraction is done in double, so an error smaller than one float step is not rounded
    // away. A correctly rounded result scores at most 0.5.
    return std::fabs(got - exact) / ulp;
}

}  // namespace

TEST(FloatMath, StaysWithinAnUlpOfDoublePrecision) {
    struct Case {
        const char* name;
        float (*ours)(float);
        // The pointer type picks the double overload of the C function, so the reference is not
        // itself a float result.
        double (*exact)(double);
        float from, to;
    };
    // The narrow rows aim at hard spots: near zero the result's ulp is tiny, large angles depend
    // on how exactly multiples of pi are taken off, and acos just under 1 falls towards 0.
    const Case cases[] = {
        {"sin", floatmath::sin, ::sin, -20.0f, 20.0f},   {"sin", floatmath::sin, ::sin, -1e-3f, 1e-3f},
        {"sin", floatmath::sin, ::sin, 9.9e4f, 1e5f},     {"cos", floatmath::cos, ::cos, -20.0f, 20.0f},
        {"cos", floatmath::cos, ::cos, 1e6f, 1.00001e6f}, {"tan", floatmath::tan, ::tan, -1.5f, 1.5f},
        {"asin", floatmath::asin, ::asin, -1.0f, 1.0f},   {"acos", floatmath::acos, ::acos, -1.0f, 1.0f},
        {"acos", floatmath::acos, ::acos, 0.999f, 1.0f},  {"atan", floatmath::atan, ::atan, -50.0f, 50.0f},
        {"atan", floatmath::atan, ::atan, -1e-3f, 1e-3f},
    };
    constexpr int Steps = 20000;
    for (const Case& c : cases) {
        double worst = 0;
        // The bound is inclusive, so both ends of the range are sampled; for asin and acos that
        // means exactly -1 and 1.
        for (int i = 0; i <= Steps; ++i) {
            const float x = c.from + (c.to - c.from) * (static_cast<float>(i) / Steps);
            worst = std::max(worst, ulpsFrom(c.ours(x), c.exact(x)));
        }
        EXPECT_LE(worst, 1.0) << c.name << " over [" << c.from << ", " << c.to << "]";
    }
    double worst = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            // The 0.03 keeps x off zero: j = 100 gives about 0.03 instead of 0. Both coordinates
            // run from negative to positive, so the grid reaches all four quadrants.
            const float y = -10.0f + 0.1f * i, x = -10.0f + 0.1f * j + 0.03f;
            worst = std::max(worst, ulpsFrom(floatmath::atan2(y, x), std::atan2(double{y}, double{x})));
        }
    EXPECT_LE(worst, 1.0) << "atan2 over a grid around the origin";
}

TEST(FloatMath, SpecialValuesFollowC) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = std::numbers::pi_v<float>, halfPi = static_cast<float>(std::numbers::pi / 2);
    struct Case {
        std::string what;
        float got, want;
    };
    const Case cases[] = {
        {"sin(-0)", floatmath::sin(-0.0f), -0.0f},
        {"sin(inf)", floatmath::sin(inf), nan},
        {"cos(nan)", floatmath::cos(nan), nan},
        {"cos(0)", floatmath::cos(0.0f), 1.0f},
        {"tan(-0)", floatmath::tan(-0.0f), -0.0f},
        {"asin(1)", floatmath::asin(1.0f), halfPi},
        {"asin(1.5)", floatmath::asin(1.5f), nan},
        {"acos(-1)", floatmath::acos(-1.0f), pi},
        {"acos(1)", floatmath::acos(1.0f), 0.0f},
        {"acos(-1.0001)", floatmath::acos(-1.0001f), nan},
        {"atan(-inf)", floatmath::atan(-inf), -halfPi},
        {"atan2(+0, -0)", floatmath::atan2(0.0f, -0.0f), pi},
        {"atan2(-0, -1)", floatmath::atan2(-0.0f, -1.0f), -pi},
        {"atan2(-0, +0)", floatmath::atan2(-0.0f, 0.0f), -0.0f},
        {"atan2(2, 0)", floatmath::atan2(2.0f, 0.0f), halfPi},
        {"atan2(-inf, -inf)", floatmath::atan2(-inf, -inf), static_cast<float>(-0.75 * std::numbers::pi)},
        {"atan2(-1, inf)", floatmath::atan2(-1.0f, inf), -0.0f},
        {"atan2(1, -inf)", floatmath::atan2(1.0f, -inf), pi},
        {"atan2(nan, 1)", floatmath::atan2(nan, 1.0f), nan},
    };
    for (const Case& c : cases) {
        // NaN is unequal to itself, so EXPECT_EQ could not accept a wanted NaN.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
        } else {
            EXPECT_EQ(c.got, c.want) << c.what;
            // 0.0f == -0.0f holds, so the comparison above would let sin(-0) return +0; the sign
            // bit tells the two apart.
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign of zero";
        }
    }
}

TEST(FloatMath, IsWhatTheCLibraryNamesReach) {
    // volatile keeps the compiler from folding the calls at build time with its own arithmetic.
    volatile float x = 1.2345678f, y = -0.3f;
    // Equality is exact, with no ulp allowance, because both sides are meant to run the same
    // function.
    EXPECT_EQ(std::sin(float{x}), floatmath::sin(x));
    EXPECT_EQ(std::cos(float{x}), floatmath::cos(x));
    EXPECT_EQ(std::atan2(float{y}, float{x}), floatmath::atan2(y, x));
#ifndef __EMSCRIPTEN__
    // The shared libraries (Bullet, the drivers) find their sinf through the same global lookup.
    for (const char* name : {"sinf", "cosf", "tanf", "asinf", "acosf", "atanf", "atan2f", "sincosf"}) {
        Dl_info info{};
        // dladdr returns 0 when the address lies in no loaded object. Otherwise dli_fname is the
        // path of the object that supplied the symbol, and "libm" in it means the C library's
        // version won the lookup.
        ASSERT_NE(dladdr(dlsym(RTLD_DEFAULT, name), &info), 0) << name;
        EXPECT_EQ(std::string(info.dli_fname).find("libm"), std::string::npos)
            << name << " resolves into " << info.dli_fname << ", not the game's own";
    }
#endif
}
