// The tween system: easing curves, timing by game time, one tween per rectangle, and tweens that
// go with their rectangle.
#include <gtest/gtest.h>

#include "platform/app/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"

namespace dirtline::test {
namespace {

// The easing curves are checked as pure functions. The other tests move real rectangles with an
// engine of their own, stepping it frame by frame, because a tween advances only when the engine
// runs. They count frames at 60 a second to place a tween at its start, middle and end, and ask
// IsTweening() whether it is still active.
TEST(Easing, CurvesRunFromZeroToOneAndTheBackCurveOvershootsBothEnds) {
    for (Ease ease : {Ease::Linear, Ease::InOutBack}) {
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 0.5f), 0.5f);
        EXPECT_FLOAT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::Linear, 0.25f), 0.25f);
    // With the overshoot constant 1.70158: about 10 % back before the start and past the end.
    EXPECT_NEAR(Easing::Evaluate(Ease::InOutBack, 0.1f), -0.0375, 1e-4);
    // The mirror image of the value at 0.1: 1 + 0.0375.
    EXPECT_NEAR(Easing::Evaluate(Ease::InOutBack, 0.9f), 1.0375, 1e-4);
    float lowest = 1.0f, highest = 0.0f;
    // Steps of a thousandth come close enough to the two turning points to measure the overshoot
    // within 0.001.
    for (int i = 0; i <= 1000; ++i) {
        float v = Easing::Evaluate(Ease::InOutBack, static_cast<float>(i) / 1000.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_NEAR(lowest, -0.1, 0.001);
    EXPECT_NEAR(highest, 1.1, 0.001);
    EXPECT_EQ(Easing::Named("easeInOutBack"), Ease::InOutBack);
    EXPECT_EQ(Easing::Named("linear"), Ease::Linear);
    EXPECT_EQ(Easing::Named("bounce"), std::nullopt);
}

class TweenTest : public ::testing::Test {
protected:
    TweenTest() : tweens(*engine.system<TweenSystem>()) {}
    RectTransform& rect(const std::string& name) {
        return *engine.CreateGameObject(name).AddComponent<RectTransform>();
    }
    // Declared before the reference below, because members are initialised in this order and the
    // reference is taken from the engine's system.
    Engine engine;
    TweenSystem& tweens;
};

TEST_F(TweenTest, ATweenRunsForItsDurationOfGameTimeAndLandsExactlyOnItsTarget) {
    RectTransform& r = rect("strip");
    r.anchoredPosition = {100, 5};
    tweens.MoveAnchored(r, {-400, -29}, 1.0f, Ease::Linear);
    engine.frame();
    EXPECT_TRUE(tweens.IsTweening());
    EXPECT_TRUE(tweens.IsTweening(r));
    // With the frame above this makes 30, half the duration: 100 - 500 / 2 = -150.
    for (int i = 0; i < 29; ++i) engine.frame();  // half of 60 frames a second
    EXPECT_NEAR(r.anchoredPosition.x, -150.0f, 1e-3);
    for (int i = 0; i < 29; ++i) engine.frame();
    EXPECT_TRUE(tweens.IsTweening());
    engine.frame();  // the 60th frame after the start: one second
    EXPECT_FALSE(tweens.IsTweening());
    // Compared exactly, so the last step must set the target itself and not a sum with rounding
    // error.
    EXPECT_EQ(r.anchoredPosition, glm::vec2(-400, -29));
}

TEST_F(TweenTest, ANewTweenReplacesTheRunningOneAndAZeroDurationJumps) {
    RectTransform& r = rect("strip");
    tweens.MoveAnchored(r, {500, 0}, 1.0f, Ease::Linear);
    engine.runFrames(30);
    // The replacement starts from where the rectangle is now, not from the old start or target.
    tweens.MoveAnchored(r, {0, 0}, 0.5f, Ease::Linear);
    engine.runFrames(15);
    EXPECT_NEAR(r.anchoredPosition.x, 125.0f, 1.0f);  // halfway back from about 250
    engine.runFrames(15);
    EXPECT_FALSE(tweens.IsTweening());
    EXPECT_EQ(r.anchoredPosition, glm::vec2(0, 0));

    tweens.MoveAnchored(r, {7, 8}, 0.0f, Ease::InOutBack);
    // No frame has run since the call, so a zero duration has to take effect at once.
    EXPECT_EQ(r.anchoredPosition, glm::vec2(7, 8));
    EXPECT_FALSE(tweens.IsTweening());
}

TEST_F(TweenTest, ADestroyedRectangleTakesItsTweenWithIt) {
    RectTransform& moving = rect("moving");
    RectTransform& other = rect("other");
    tweens.MoveAnchored(moving, {500, 0}, 1.0f, Ease::InOutBack);
    tweens.MoveAnchored(other, {0, 500}, 2.0f, Ease::InOutBack);
    engine.Destroy(moving.gameObject());
    engine.frame();
    EXPECT_TRUE(tweens.IsTweening());
    // About one of the other tween's two seconds has passed, so it must still be running.
    engine.runSeconds(1.0);
    EXPECT_TRUE(tweens.IsTweening(other));
    engine.Destroy(other.gameObject());
    engine.frame();
    // That tween had nearly a second left, so it ended because its rectangle was destroyed.
    EXPECT_FALSE(tweens.IsTweening());
}

}  // namespace
}  // namespace dirtline::test
