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
    EXPECT_EQ(q.scale(), 1.0f);
    run(q, budget * 0.9, 5);
    EXPECT_EQ(q.level(), Level::High) << "frames within the budget";
    run(q, budget * 1.5, 0.5);
    EXPECT_EQ(q.level(), Level::High) << "half a second over is not enough";
    run(q, budget * 1.5, 1.0);
    EXPECT_EQ(q.level(), Level::Low);
    EXPECT_TRUE(q.blobShadows());
    EXPECT_EQ(q.scale(), RenderQuality::lowScale);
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
