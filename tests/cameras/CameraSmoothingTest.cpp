// The smoothing helpers: the critically damped spring and the clamped interpolation.
#include <gtest/gtest.h>

#include "cameras/CameraSmoothing.h"

namespace dirtline::test {
namespace {

TEST(CameraSmoothing, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, dt;
    };
    for (Case c : {Case{0, 10, 0.3f, 0.02f}, Case{5, -3, 1.0f, 1.0f / 60}, Case{0, 1, 0.02f, 0.02f},
                   Case{2, 2.5f, 0.0f, 0.02f}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.smoothTime);
        float x = c.from, v = 0.0f, direction = c.to > c.from ? 1.0f : -1.0f;
        float previous = x;
        for (int i = 0; i < 1000; ++i) {
            x = smoothDamp(x, c.to, v, c.smoothTime, c.dt);
            EXPECT_GE((x - previous) * direction, 0.0f) << "moved backwards at step " << i;
            EXPECT_LE((x - c.to) * direction, 0.0f) << "passed the target at step " << i;
            previous = x;
        }
        EXPECT_NEAR(x, c.to, 1e-4f);
    }
}

TEST(CameraSmoothing, SmoothDampFirstStepFollowsTheSpring) {
    // From rest, one step: omega = 2 / T, k = omega dt, e = 1 / (1 + k + 0.48 k^2 + 0.235 k^3).
    float v = 0.0f;
    float omega = 2.0f / 0.5f, k = omega * 0.1f;
    float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    float t = omega * -4.0f * 0.1f;
    EXPECT_NEAR(smoothDamp(0.0f, 4.0f, v, 0.5f, 0.1f), 4.0f + (-4.0f + t) * e, 1e-6f);
    EXPECT_NEAR(v, -omega * t * e, 1e-5f);
}

TEST(CameraSmoothing, AnOvershootingStepLandsOnTheTargetAndStops) {
    // Moving fast toward the target, a long step would carry past it.
    float v = 100.0f;
    EXPECT_EQ(smoothDamp(0.0f, 1.0f, v, 0.1f, 0.5f), 1.0f);
    EXPECT_EQ(v, 0.0f);

    glm::vec3 velocity(100.0f, 0.0f, 0.0f);
    glm::vec3 result = smoothDamp(glm::vec3(0.0f), glm::vec3(1, 0, 0), velocity, 0.1f, 0.5f);
    EXPECT_EQ(result, glm::vec3(1, 0, 0));
    EXPECT_EQ(velocity, glm::vec3(0.0f));
}

TEST(CameraSmoothing, VectorSmoothDampKeepsItsVelocityBetweenCalls) {
    glm::vec3 x(0.0f), v(0.0f), target(3, -4, 0);
    x = smoothDamp(x, target, v, 0.3f, 0.02f);
    glm::vec3 firstVelocity = v;
    EXPECT_GT(glm::length(firstVelocity), 0.0f);
    // The vector form moves along the line to the target, as each axis alone would.
    float vx = 0.0f;
    EXPECT_NEAR(x.x, smoothDamp(0.0f, 3.0f, vx, 0.3f, 0.02f), 1e-6f);
    EXPECT_NEAR(v.x, vx, 1e-5f);
    for (int i = 0; i < 500; ++i) x = smoothDamp(x, target, v, 0.3f, 0.02f);
    EXPECT_NEAR(glm::length(x - target), 0.0f, 1e-4f);
}

TEST(CameraSmoothing, ClampedLerpStopsAtItsEnds) {
    struct Case {
        float t, expected;
    };
    for (Case c : {Case{-1, 2}, Case{0, 2}, Case{0.25f, 4}, Case{1, 10}, Case{7, 10}}) {
        EXPECT_FLOAT_EQ(clampedLerp(2.0f, 10.0f, c.t), c.expected) << "t = " << c.t;
        EXPECT_EQ(clampedLerp(glm::vec3(2, 0, 0), glm::vec3(10, 0, -8), c.t),
                  glm::vec3(c.expected, 0, -(c.expected - 2)));
    }
}

}  // namespace
}  // namespace dirtline::test
