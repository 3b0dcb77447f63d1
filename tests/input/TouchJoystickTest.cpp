// The drag joystick and its floating variant, dragged through the UI system's pointer events.
#include <gtest/gtest.h>

#include "support/InputTestScene.h"
#include "input/TouchDynamicJoystick.h"
#include "input/TouchJoystick.h"
#include "platform/ui/CanvasGroup.h"

namespace dirtline::test {
namespace {

using Calls = std::vector<std::string>;

// Compares each axis within 1e-4, since scaled and normalized values are rarely exact floats. The
// checks are EXPECTs, so a mismatch in one axis still reports the other and the calling test runs
// on.
void expectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class InputTouchJoystick : public InputTestScene {
protected:
    InputTouchJoystick() : camera(engine.CreateGameObject("Camera").AddComponent<Camera>()) {}

    // A knob at (100, 100) canvas units, size `size`, pivot at its bottom-left corner, under a
    // CanvasGroup at 0.9; its fields are set before it first becomes active.
    template <class J = TouchJoystick>
    J& joystick(bool withCamera = true, glm::vec2 size = {40, 40}) {
        GameObject& o = area("Knob", {100, 100}, size);
        // Inactive while it is put together, so the stick wakes with its camera and the 0.9 alpha
        // already in place. Fields that a test sets on the returned stick come after activation
        // but before the next frame.
        o.SetActive(false);
        o.AddComponent<Image>();
        o.AddComponent<CanvasGroup>()->alpha = 0.9f;
        J* j = o.AddComponent<J>();
        if (withCamera) j->TargetCamera = camera;
        o.SetActive(true);
        return *j;
    }
    // Works only for objects that carry a CanvasGroup, as those built by joystick() do; the result
    // of the lookup is not checked for null.
    float alphaOf(const Component& c) const { return c.gameObject().GetComponent<CanvasGroup>()->alpha; }

    Camera* camera;
};

using InputTouchDynamicJoystick = InputTouchJoystick;

// The expected numbers follow from a range of 1.5 canvas units: the value is the clamped offset
// divided by that range. A drag of (-3, -4) has length 5, so its direction (-0.6, -0.8) is the
// value and 1.5 times that, (-0.9, -1.2), the knob's offset.
TEST_F(InputTouchJoystick, DragsClampToMaxRangeAndDisabledAxesReadZero) {
    struct Case {
        const char* what;
        glm::vec2 drag;  // canvas units from the rest position
        bool vertical;
        float scale;     // screen pixels per canvas unit
        glm::vec2 value;
        glm::vec2 knobOffset;
    };
    const Case cases[] = {
        {"past the range", {3, 0}, true, 1, {1, 0}, {1.5f, 0}},
        {"half the range", {0.75f, 0}, true, 1, {0.5f, 0}, {0.75f, 0}},
        {"vertical disabled", {0, 1}, false, 1, {0, 0}, {0, 0}},
        {"diagonal, clamped by length", {-3, -4}, true, 1, {-0.6f, -0.8f}, {-0.9f, -1.2f}},
        {"on a scaled canvas", {3, 0}, true, 2, {1, 0}, {1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pointer positions are in screen pixels while knob positions stay in canvas units, so at
        // scale 2 the rest position is touched at pixel (200, 200) but still reads (100, 100).
        engine.setScreenSize(glm::vec2(1280, 720) * c.scale);
        auto& stick = joystick();
        stick.VerticalAxisEnabled = c.vertical;
        engine.frame();
        expectNear(stick.neutralPosition(), {100, 100});

        // The press lands inside the knob but 10 units off its pivot on both axes. The drag is
        // still measured from the rest position, not from the pressed point, or the expected
        // values would differ.
        press(glm::vec2(110, 110) * c.scale);
        move((glm::vec2(100, 100) + c.drag) * c.scale);
        expectNear(stick.joystickValue(), c.value);
        expectNear(stick.knobPosition(), glm::vec2(100, 100) + c.knobOffset);
        EXPECT_EQ(alphaOf(stick), 0.5f);

        lift((glm::vec2(100, 100) + c.drag) * c.scale);
        expectNear(stick.joystickValue(), {0, 0});
        expectNear(stick.knobPosition(), {100, 100});
        EXPECT_EQ(alphaOf(stick), 0.9f);
        // Destroy takes effect with the frame that follows, so the next case's knob, built at the
        // same spot, does not share its touches with this one.
        engine.Destroy(stick.gameObject());
        engine.frame();
    }
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(InputTouchJoystick, RaisesItsValueEveryFrameAlsoAtRest) {
    auto& stick = joystick();
    stick.JoystickValue.persistentCalls.push_back(toMapping("MobileJoystickPosition"));
    mapping->SetPlayer(0, &car);
    engine.frame();
    EXPECT_EQ(car.take(), (Calls{"HorizontalPosition(0)", "VerticalPosition(0)", "MobileJoystickPosition(0,0)"}));

    press({110, 110});
    move({103, 100});
    // The press alone leaves the value at zero; only the move to 3 units right of rest, clamped at
    // 1.5, gives (1,0).
    EXPECT_EQ(car.takeActions(), (Calls{"MobileJoystickPosition(0,0)", "MobileJoystickPosition(1,0)"}));

    // The finger is still down here. With both axes off the event is not raised at all, rather
    // than raised with a zero vector.
    stick.HorizontalAxisEnabled = stick.VerticalAxisEnabled = false;
    engine.frame();
    EXPECT_TRUE(car.takeActions().empty());
    EXPECT_TRUE(Log::entries().empty());
}

// The joystick's value is the one argument a vector operation can get: bound to a click, which
// carries none, the operation is refused with a message instead of being called with a made-up vector.
TEST_F(InputTouchJoystick, AVectorOperationRunsOnlyFromAVectorEvent) {
    mapping->SetPlayer(0, &car);
    UiEvent<> click;
    click.persistentCalls.push_back(toMapping("MobileJoystickPosition"));
    click.Invoke();
    EXPECT_TRUE(car.takeActions().empty());
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_NE(Log::entries()[0].text.find("takes a vector"), std::string::npos) << Log::entries()[0].text;
}

TEST_F(InputTouchJoystick, ADisabledJoystickLetsGoOfItsDrag) {
    auto& stick = joystick();
    engine.frame();
    press({110, 110});
    move({103, 100});
    // No frame runs between disabling and the checks, so value and knob must be reset within the
    // call itself.
    stick.setEnabled(false);
    expectNear(stick.joystickValue(), {0, 0});
    expectNear(stick.knobPosition(), {100, 100});
    stick.setEnabled(true);
    // Enabling again must not adopt the dimmed alpha or the dragged knob position as the new
    // resting state.
    EXPECT_EQ(alphaOf(stick), 0.9f);
    expectNear(stick.neutralPosition(), {100, 100});
}

TEST_F(InputTouchJoystick, WithoutTargetCameraItFailsSayingACameraMustBeSet) {
    auto& stick = joystick(false);
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "a target camera must be set"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Canvas/Knob"));
    expectNear(stick.neutralPosition(), {100, 100});  // taken before the check
}

TEST_F(InputTouchDynamicJoystick, MovesItsRestToTheTouchAndBackAndShowsAKnob) {
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restoring" : "staying");
        GameObject& picture = widget("Picture", {0, 0}, {10, 10});
        picture.GetComponent<Image>()->sprite = "knob";
        // The touch area spans (100, 100) to (300, 300), so the press at (250, 180) falls inside
        // it, well clear of the picture at the origin.
        auto& stick = joystick<TouchDynamicJoystick>(true, {200, 200});
        stick.JoystickKnobImage = picture.GetComponent<Image>();
        stick.RestorePosition = restore;
        engine.frame();

        GameObject* knob = stick.knob();
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->name(), "DynamicJoystickKnob");
        ASSERT_NE(knob->GetComponent<Image>(), nullptr);
        EXPECT_EQ(knob->GetComponent<Image>()->sprite, "knob");
        // The knob covers the same rectangle as the stick, so as a raycast target it could take
        // the presses meant for the stick.
        EXPECT_FALSE(knob->GetComponent<Image>()->raycastTarget);
        EXPECT_NE(knob->GetComponent<CanvasGroup>(), nullptr);
        Rect knobRect = knob->GetComponent<RectTransform>()->screenRect();
        Rect ownRect = stick.gameObject().GetComponent<RectTransform>()->screenRect();
        expectNear(knobRect.min, ownRect.min);
        expectNear(knobRect.max, ownRect.max);

        press({250, 180});
        // The neutral position moves to the touch, and the drag counts from there: 253 is 3 units
        // to the right, clamped to 1.5, which puts the knob at 251.5.
        expectNear(stick.neutralPosition(), {250, 180});
        expectNear(stick.knobPosition(), {250, 180});
        move({253, 180});
        expectNear(stick.joystickValue(), {1, 0});
        expectNear(stick.knobPosition(), {251.5f, 180});

        lift({253, 180});
        expectNear(stick.joystickValue(), {0, 0});
        expectNear(stick.knobPosition(), restore ? glm::vec2(100, 100) : glm::vec2(250, 180));
        engine.Destroy(stick.gameObject());
        engine.Destroy(picture);
        engine.frame();
    }
}

// A tap sends no drag, so the return has to come from the release. RestorePosition is left
// untouched, which makes this a check of its default too.
TEST_F(InputTouchDynamicJoystick, ATapWithoutADragAlsoReturns) {
    auto& stick = joystick<TouchDynamicJoystick>(true, {200, 200});
    engine.frame();
    EXPECT_EQ(stick.knob(), nullptr) << "no knob image, no knob";
    click({250, 180}, 0);
    expectNear(stick.knobPosition(), {100, 100});
}

}  // namespace
}  // namespace dirtline::test
