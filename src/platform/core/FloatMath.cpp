#include "platform/core/FloatMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Everything below is evaluated in double, where the series are accurate to about 1e-14, far
// below a float's half ulp (3e-8), so the one rounding to float at the end decides the result.
// Contracting a * b + c into a fused multiply-add would round differently on machines that have
// one; the build compiles this file with contraction off.

namespace dirtline::floatmath {
namespace {

constexpr double Pi = 3.141592653589793116;
constexpr double HalfPi = 1.570796326794896558;
constexpr double TwoPi = 6.283185307179586232;
constexpr double TwoOverPi = 0.636619772367581382;
// pi/2 in three parts: the first two have 25 significant bits, so their product with a quadrant
// count below 2^28 is exact, and the remainder x - n * pi/2 keeps nearly all its bits.
constexpr double HalfPi1 = 0x1.921fb5p+0;
constexpr double HalfPi2 = 0x1.110b46p-26;
constexpr double HalfPi3 = 6.123233995736766e-17;

// sin r and cos r for |r| <= pi/4: Taylor series to r^15 and r^14 in Horner form.
double sinSeries(double r) {
    const double r2 = r * r;
    double p = -1.0 / 1307674368000.0;
    p = p * r2 + 1.0 / 6227020800.0;
    p = p * r2 - 1.0 / 39916800.0;
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

double cosSeries(double r) {
    const double r2 = r * r;
    double p = 1.0 / 87178291200.0;
    p = p * r2 - 1.0 / 479001600.0;
    p = p * r2 + 1.0 / 3628800.0;
    p = p * r2 - 1.0 / 40320.0;
    p = p * r2 + 1.0 / 720.0;
    p = p * r2 - 1.0 / 24.0;
    p = p * r2 + 0.5;
    return 1.0 - r2 * p;
}

// x as r + quadrant * pi/2 with |r| <= pi/4 (a hair more where x sits on a boundary).
struct Reduced {
    double r;
    int quadrant;  // 0..3
};

Reduced reduce(double x) {
    // Beyond 2^28 radians the three-part product is no longer exact; an exact fmod by the double
    // nearest 2 pi first keeps the result deterministic, if not meaningful, for such angles.
    if (std::fabs(x) >= 268435456.0) x = std::fmod(x, TwoPi);
    const double n = std::nearbyint(x * TwoOverPi);
    const double r = ((x - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
    const auto count = static_cast<std::int64_t>(n);
    return {r, static_cast<int>(count & 3)};
}

double sinOf(const Reduced& a) {
    switch (a.quadrant) {
        case 0: return sinSeries(a.r);
        case 1: return cosSeries(a.r);
        case 2: return -sinSeries(a.r);
        default: return -cosSeries(a.r);
    }
}

double cosOf(const Reduced& a) {
    switch (a.quadrant) {
        case 0: return cosSeries(a.r);
        case 1: return -sinSeries(a.r);
        case 2: return -cosSeries(a.r);
        default: return sinSeries(a.r);
    }
}

// atan t for finite t: three halvings, atan t = 2 atan(t / (1 + sqrt(1 + t^2))), bring any t
// below tan(pi/16) = 0.199, where the series to t^23 is accurate to 1e-17.
double atanOf(double t) {
    for (int i = 0; i < 3; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double q = 0;
    for (int k = 11; k >= 0; --k) q = ((k & 1) ? -1.0 : 1.0) / (2 * k + 1) + t2 * q;
    return 8.0 * t * q;
}

// The angle of (x, y) for finite or infinite doubles, with C's signs for zeros and infinities.
double atan2Of(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double sign = std::signbit(y) ? -1.0 : 1.0;
    if (y == 0) return std::signbit(x) ? sign * Pi : y;
    if (std::isinf(y)) {
        if (std::isinf(x)) return sign * (std::signbit(x) ? 0.75 * Pi : 0.25 * Pi);
        return sign * HalfPi;
    }
    if (x == 0) return sign * HalfPi;
    if (std::isinf(x)) return std::signbit(x) ? sign * Pi : sign * 0.0;
    // |y| / |x| stays finite in double for any two floats.
    const double a = atanOf(std::fabs(y) / std::fabs(x));
    return sign * (std::signbit(x) ? Pi - a : a);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

float sin(float x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0.0f) return x;  // keeps the sign of zero, which the series would lose
    return static_cast<float>(sinOf(reduce(x)));
}

float cos(float x) {
    if (!std::isfinite(x)) return x - x;
    return static_cast<float>(cosOf(reduce(x)));
}

float tan(float x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0.0f) return x;
    const Reduced a = reduce(x);
    const double s = sinSeries(a.r), c = cosSeries(a.r);
    return static_cast<float>((a.quadrant & 1) ? -c / s : s / c);
}

float asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) return NaN;
    const double d = x;
    return static_cast<float>(atan2Of(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return NaN;
    const double d = x;
    return static_cast<float>(atan2Of(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

float atan(float x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return std::signbit(x) ? -static_cast<float>(HalfPi) : static_cast<float>(HalfPi);
    return static_cast<float>(atanOf(x));
}

float atan2(float y, float x) { return static_cast<float>(atan2Of(y, x)); }

}  // namespace dirtline::floatmath

// The C library's names, taken by the linker ahead of the C library's own for every caller.
extern "C" {
float sinf(float x) { return dirtline::floatmath::sin(x); }
float cosf(float x) { return dirtline::floatmath::cos(x); }
float tanf(float x) { return dirtline::floatmath::tan(x); }
float asinf(float x) { return dirtline::floatmath::asin(x); }
float acosf(float x) { return dirtline::floatmath::acos(x); }
float atanf(float x) { return dirtline::floatmath::atan(x); }
float atan2f(float y, float x) { return dirtline::floatmath::atan2(y, x); }
// Compilers merge sinf(x) and cosf(x) of one x into this call.
void sincosf(float x, float* s, float* c) {
    *s = dirtline::floatmath::sin(x);
    *c = dirtline::floatmath::cos(x);
}
}
