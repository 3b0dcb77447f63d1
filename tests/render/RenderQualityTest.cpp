// Auto's choice between the high and low graphics levels, fed frames of known work: it steps
// down after a second over the budget, back up only once High is predicted to fit well within
// it for a while, waits twice as long before each later try, and a chosen level never moves.
#include <gtest/gtest.h>

#include "platform/render/RenderQuality.h"

namespace dirtline::test {
namespace {

using Level = RenderQuality::Level;
constexpr double budget = RenderQuality::budgetSeconds;

// Frames of `work` seconds each, for `seconds` of (capped) frame time.
void run(RenderQuality& q, double work, double seconds) {
    for (double t = 0; t < seconds; t += std::max(work, budget)) q.frameWorked(work);
}

TEST(RenderQualityTest, AutoStepsDownAfterASecondOverTheBudgetAndNotBefore) {
    RenderQuality q;
    EXPECT_EQ(q.level(), Level::High);
    run(q, budget * 0.9, 5);
    EXPECT_EQ(q.level(), Level::High) << "frames within the budget";
    run(q, budget * 1.5, 0.5);
    EXPECT_EQ(q.level(), Level::High) << "half a second over is not enough";
    run(q, budget * 1.5, 1.0);
    EXPECT_EQ(q.level(), Level::Low);
    EXPECT_TRUE(q.blobShadows());
}

TEST(RenderQualityTest, AutoStepsBackUpOnlyWhenHighWouldFitAndWaitsLongerEachTry) {
    RenderQuality q;
    run(q, budget * 1.2, 1.1);
    ASSERT_EQ(q.level(), Level::Low);
    // Low costs half of High here: 0.9 of the budget at High is 0.45 at Low, not room enough.
    run(q, budget * 0.6, 10);
    EXPECT_EQ(q.level(), Level::Low) << "High predicted at 1.2 of the budget";
    run(q, budget * 0.3, 2.5);
    EXPECT_EQ(q.level(), Level::Low) << "room for under three seconds";
    run(q, budget * 0.3, 1.5);
    ASSERT_EQ(q.level(), Level::High) << "High predicted at 0.6 of the budget for three seconds";
    run(q, budget * 1.2, 2.1);
    ASSERT_EQ(q.level(), Level::Low) << "too slow again";
    run(q, budget * 0.3, 5.5);
    EXPECT_EQ(q.level(), Level::Low) << "the second try waits six seconds";
    run(q, budget * 0.3, 1.5);
    EXPECT_EQ(q.level(), Level::High);
}

// The 3D picture keeps within each level's pixels whatever the window's shape, and is never drawn
// larger than the window.
TEST(RenderQualityTest, EachLevelDrawsAtMostItsPixelBudgetAtAnyWindowSize) {
    struct Case {
        RenderQuality::Mode mode;
        glm::ivec2 window;
        float scale;
    } cases[] = {
        {RenderQuality::Mode::High, {1280, 720}, 1.0f},    {RenderQuality::Mode::High, {800, 600}, 1.0f},
        {RenderQuality::Mode::High, {2560, 1440}, 0.5f},   {RenderQuality::Mode::High, {2340, 1080}, 0.6039f},
        {RenderQuality::Mode::High, {1080, 2340}, 0.6039f}, {RenderQuality::Mode::Low, {1280, 720}, 0.5f},
        {RenderQuality::Mode::Low, {640, 360}, 1.0f},      {RenderQuality::Mode::Low, {2340, 1080}, 0.3020f},
        {RenderQuality::Mode::Low, {0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode == RenderQuality::Mode::High ? "High " : "Low ") << c.window.x << "x"
                                        << c.window.y);
        RenderQuality q;
        q.setMode(c.mode);
        EXPECT_NEAR(q.scale(c.window), c.scale, 1e-4f);
    }
}

// A scene's first frame or a hitch can take many budgets; it must not cost High a whole second.
TEST(RenderQualityTest, OneLongFrameDoesNotPushAutoDown) {
    RenderQuality q;
    q.frameWorked(0.5);
    run(q, budget * 0.8, 1.0);
    EXPECT_EQ(q.level(), Level::High);
    run(q, budget * 2.5, 1.1);
    EXPECT_EQ(q.level(), Level::Low) << "frames steadily over the budget still do";
}

TEST(RenderQualityTest, AChosenLevelStaysWhateverTheFramesCost) {
    RenderQuality q;
    q.setMode(RenderQuality::Mode::High);
    run(q, budget * 3, 5);
    EXPECT_EQ(q.level(), Level::High);
    q.setMode(RenderQuality::Mode::Low);
    run(q, budget * 0.1, 60);
    EXPECT_EQ(q.level(), Level::Low);
    q.setMode(RenderQuality::Mode::Auto);
    EXPECT_EQ(q.level(), Level::High) << "Auto starts from High";
}

}  // namespace
}  // namespace dirtline::test
