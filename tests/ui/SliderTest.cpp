// Slider values: clamping, whole numbers, events on change, and setting the value by pointer.
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Slider.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

class UiSlider : public UiTestScene {
protected:
    UiSlider() : slider(widget<Slider>("slider", {100, 100}, {200, 20})) {
        slider.onValueChanged.AddListener([this](float v) { reported.push_back(v); });
    }
    Slider& slider;
    std::vector<float> reported;
};

TEST_F(UiSlider, ClampsAndRoundsEveryValue) {
    struct Case {
        float min, max;
        bool whole;
        float set, value;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1},   {0, 1, false, -2, 0},  {0, 10, true, 3.4f, 3},
        {0, 10, true, 3.6f, 4},      {0, 10, true, 12, 10},    {10, 0, false, 5, 5},  {10, 0, false, 11, 10},
        {-5, 5, true, -2.6f, -3},    {0.5f, 0.7f, true, 0.6f, 0.6f},  // no whole number in range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] whole " << c.whole << " set " << c.set);
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.SetValueWithoutNotify(c.min);
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.value);
    }
}

TEST_F(UiSlider, ReportsOnlyChangesWithTheClampedValue) {
    slider.setValue(0.5f);
    slider.setValue(3.0f);
    slider.setValue(7.0f);  // still 1
    slider.setValue(1.0f);
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 1.0f}));
    slider.maxValue = 0.5f;  // a narrower range holds the value in it at once
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

TEST_F(UiSlider, PressAndDragSetTheValueAlongItsWidth) {
    slider.maxValue = 4.0f;
    ui.queuePointerDown(-1, {150, 110});  // a quarter of the way
    engine.frame();
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    ui.queuePointerMove(-1, {155, 110});  // below the drag threshold, yet the slider follows
    engine.frame();
    EXPECT_FLOAT_EQ(slider.value(), 1.1f);
    ui.queuePointerMove(-1, {250, 300});  // off the slider: only x counts
    engine.frame();
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    ui.queuePointerMove(-1, {900, 110});
    ui.queuePointerUp(-1, {900, 110});
    engine.frame();
    EXPECT_FLOAT_EQ(slider.value(), 4.0f);

    slider.wholeNumbers = true;
    click({172, 110});  // 1.44
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);

    slider.interactable = false;
    ui.queuePointerDown(-1, {290, 110});
    ui.queuePointerMove(-1, {300, 110});
    engine.frame();
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

}  // namespace
}  // namespace dirtline::test
