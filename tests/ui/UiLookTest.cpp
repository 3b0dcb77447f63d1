// What the scene files say about the look of widgets: fill methods and poses by animator state.
#include <gtest/gtest.h>

#include "support/UiTestScene.h"
#include "platform/anim/Animator.h"
#include "platform/ui/UiStatePose.h"

namespace dirtline::test {
namespace {

using UiLook = UiTestScene;

// The name of the fill method is read when the image awakes. The warning names the object by its
// path, and the image carries on with a usable method.
TEST_F(UiLook, AnUnknownFillMethodIsAWarningAndFillsHorizontally) {
    GameObject& o = area("Gauge", {0, 0}, {10, 10});
    // Inactive while the component is added, so the bad name is in place before the image awakes.
    o.SetActive(false);
    Image& image = *o.AddComponent<Image>();
    image.fillMethod = "Clockwise";
    o.SetActive(true);  // awakes now
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "Image on 'Canvas/Gauge': unknown fillMethod 'Clockwise'"));
    EXPECT_EQ(image.fillMethodValue(), Image::FillMethod::Horizontal);
}

class UiStatePoses : public UiTestScene {
protected:
    // The panel stays inactive while it is set up, so the animator and the pose awake with their
    // states and places filled in. Each test activates it when it is ready.
    UiStatePoses() : panel(area("Panel", {0, 0}, {100, 100})) {
        panel.SetActive(false);
        animator = panel.AddComponent<Animator>();
        animator->states = {"Closed", "Open"};
        pose = panel.AddComponent<UiStatePose>();
        pose->duration = 0.5f;
        // The places differ in x alone, which is why x() is enough to follow the panel.
        pose->poses = {{"Closed", {500, 0}}, {"Open", {20, 0}}};
    }
    float x() const { return panel.GetComponent<RectTransform>()->anchoredPosition.x; }

    GameObject& panel;
    Animator* animator = nullptr;
    UiStatePose* pose = nullptr;
};

TEST_F(UiStatePoses, TheRectangleStartsAtItsStatesPlaceAndEasesToTheNextOne) {
    panel.SetActive(true);
    engine.frame();
    // The animator starts in "Closed", its first state, and the panel is put at that place at once
    // instead of easing there.
    EXPECT_EQ(x(), 500.0f);
    animator->Play("Open");
    engine.frame();
    // One frame is far less than the half second of the move, so x must lie strictly between 500
    // and 20.
    EXPECT_LT(x(), 500.0f);
    EXPECT_GT(x(), 20.0f);
    EXPECT_TRUE(pose->moving());
    // Together with the frame before, this is more than the duration, so the move is over and x is
    // exactly 20, not merely close.
    engine.runSeconds(0.5);
    EXPECT_EQ(x(), 20.0f);
    EXPECT_FALSE(pose->moving());
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(UiStatePoses, PosesForNoStateAndAMissingAnimatorAreWarnings) {
    // Added while the panel is still inactive, because the names are compared with the animator's
    // states after it awakes.
    pose->poses.push_back({"Shut", {0, 0}});
    panel.SetActive(true);
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "UiStatePose on 'Canvas/Panel': 'Shut' is not a state of its Animator"));

    GameObject& loose = area("Loose", {0, 0}, {10, 10});
    // This object gets no Animator, so its pose has no state to follow and must say so in the log.
    loose.AddComponent<UiStatePose>();
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "UiStatePose on 'Canvas/Loose': needs an Animator and a RectTransform"));
}

}  // namespace
}  // namespace dirtline::test
