// The touch zone, the press button, the axis button and the touch layer container, pressed
// through the UI system's pointer events and the real frame loop.
#include <gtest/gtest.h>

#include "support/InputTestScene.h"
#include "input/TouchAxis.h"
#include "input/TouchButton.h"
#include "input/TouchControls.h"
#include "input/TouchZone.h"
#include "platform/ui/CanvasGroup.h"

namespace dirtline::test {
namespace {

using Calls = std::vector<std::string>;
using State = TouchPressable::ButtonStates;

const glm::vec2 inside{150, 150};   // within the widget at (100, 100) size (100, 100)
const glm::vec2 outside{400, 400};

// Builds widgets under the pointer positions above and records their events. The queuePointer
// calls of the UI system wait for the next frame, which lets a test put several pointer events
// into a single frame.
class InputTouch : public InputTestScene {
protected:
    // A widget at (100, 100) size (100, 100) with an Image and a CanvasGroup at `alpha`.
    template <class W>
    W& pressable(float alpha = 0.8f) {
        // The CanvasGroup is added before the component under test, so that it is there to supply
        // the resting opacity. Every widget made here covers the same area, so a test that makes a
        // second one must destroy the first.
        GameObject& o = widget("Widget", {100, 100}, {100, 100});
        o.AddComponent<CanvasGroup>()->alpha = alpha;
        return *o.AddComponent<W>();
    }
    float alphaOf(const Component& c) const { return c.gameObject().GetComponent<CanvasGroup>()->alpha; }
    // Logs the button's events into `events`, one entry per event.
    void listen(TouchButton& b) {
        // The listeners write into the fixture, so they must not be invoked after it is gone. Both
        // belong to the same test.
        b.ButtonPressedFirstTime.AddListener([this] { events.push_back("first"); });
        b.ButtonPressed.AddListener([this] { events.push_back("held"); });
        b.ButtonReleased.AddListener([this] { events.push_back("released"); });
    }
    // Hands over the recorded events and leaves the record empty, so each check covers only what
    // happened since the last.
    Calls takeEvents() { return std::exchange(events, {}); }
    Calls events;
};

using InputTouchZone = InputTouch;
using InputTouchButton = InputTouch;
using InputTouchAxis = InputTouch;
using InputTouchControls = InputTouch;

TEST_F(InputTouchZone, AMainActionZoneCallsMainActionDownOnTouchAndNothingOnRelease) {
    auto& zone = widget<TouchZone>("Zone", {100, 100}, {100, 100});
    mapping->SetPlayer(0, &car);
    // Lets the zone and the mapping run once, and then drops the axis positions that the poll
    // sent, before the touch begins.
    engine.frame();
    car.take();

    press(inside);
    EXPECT_TRUE(zone.zonePressed());
    EXPECT_EQ(car.takeActions(), Calls{"MainActionDown"});
    engine.frame();
    EXPECT_TRUE(car.takeActions().empty()) << "no pressed message by default";
    EXPECT_TRUE(Log::entries().empty());

    lift(inside);
    EXPECT_FALSE(zone.zonePressed());
    EXPECT_TRUE(car.takeActions().empty());
    // The zone names its release message "MainActionButtonUp", and the mapping has no operation of
    // that name. The release therefore ends as a warning, and the car hears nothing.
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "'MainActionButtonUp'"));
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "no receiver"));
}

TEST_F(InputTouchZone, NamesItsMessagesAfterItsBindingAndSwitches) {
    // The expected names belong to the three switches; an empty one means that its switch is off.
    struct Case {
        TouchZone::TouchZoneActions binding;
        bool down, up, pressed;
        const char* downName;
        const char* upName;
        const char* pressedName;
    };
    using A = TouchZone::TouchZoneActions;
    const Case cases[] = {
        {A::MainAction, true, true, false, "MainActionButtonDown", "MainActionButtonUp", ""},
        {A::Left, true, false, true, "LeftButtonDown", "", "LeftButtonPressed"},
        {A::Right, false, true, true, "", "RightButtonUp", "RightButtonPressed"},
        {A::Up, false, false, true, "", "", "UpButtonPressed"},
        {A::Down, true, true, true, "DownButtonDown", "DownButtonUp", "DownButtonPressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downName + std::string("/") + c.pressedName);
        GameObject& o = area("Zone", {0, 0}, {10, 10});
        auto* zone = o.AddComponent<TouchZone>();
        zone->TouchZoneBinding = c.binding;
        zone->SendDownEvent = c.down;
        zone->SendUpEvent = c.up;
        zone->SendPressedEvent = c.pressed;
        // The names are put together in this frame, so the binding and the switches must be set
        // before it. A name is the binding, then "Button", then Down, Up or Pressed: Left with the
        // pressed switch gives "LeftButtonPressed".
        engine.frame();
        EXPECT_EQ(zone->OnPointerDownAction(), c.downName);
        EXPECT_EQ(zone->OnPointerUpAction(), c.upName);
        EXPECT_EQ(zone->OnPointerPressedAction(), c.pressedName);
        // The next case adds another zone of the same name, so this one is removed first.
        engine.Destroy(o);
    }
}

TEST_F(InputTouchZone, ALeftZoneWithPressedMessagesSteersEveryFrameWhileTouched) {
    auto& zone = widget<TouchZone>("Zone", {100, 100}, {100, 100});
    zone.TouchZoneBinding = TouchZone::TouchZoneActions::Left;
    // Needed for steering, because the mapping has LeftButtonPressed but no LeftButtonDown or
    // LeftButtonUp. The down and up messages end as the two warnings checked below.
    zone.SendPressedEvent = true;
    mapping->SetPlayer(0, &car);
    engine.frame();  // the zone names its messages before its first frame
    car.take();
    press(inside);
    // The zone runs after the mapping's poll, so its steering is what the car keeps.
    EXPECT_EQ(car.take(), (Calls{"HorizontalPosition(0)", "VerticalPosition(0)", "LeftPressed"}));
    engine.frame();
    // The poll sets the steering to 0 in every frame, so the zone has to send its message again
    // after it in every frame.
    EXPECT_EQ(car.take().back(), "LeftPressed");
    lift(inside);
    EXPECT_TRUE(car.takeActions().empty());
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "'LeftButtonDown'"));
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "'LeftButtonUp'"));
}

TEST_F(InputTouchButton, RunsItsStateMachineOverFrames) {
    auto& button = pressable<TouchButton>(0.8f);
    listen(button);
    EXPECT_EQ(button.CurrentState, State::Off);

    press(inside);
    EXPECT_EQ(takeEvents(), Calls{"first"});
    // The frame of the press raises "first", and its late step moves the button on to
    // ButtonPressed. The held event therefore starts one frame later, once per frame: two frames
    // give two.
    EXPECT_EQ(button.CurrentState, State::ButtonPressed) << "after the frame's late step";
    // Pressed, the button drops to an opacity of 0.5; released, it returns to the 0.8 it started
    // with.
    EXPECT_EQ(alphaOf(button), 0.5f);
    engine.frame();
    engine.frame();
    EXPECT_EQ(takeEvents(), (Calls{"held", "held"}));

    // Released, and pressed again within the same frame: too early, the press is not taken.
    ui.queuePointerUp(0, inside);
    ui.queuePointerDown(0, inside);
    engine.frame();
    EXPECT_EQ(takeEvents(), Calls{"released"});
    EXPECT_EQ(button.CurrentState, State::Off);
    EXPECT_EQ(alphaOf(button), 0.8f);
    // Ends the pointer whose press was ignored, so that the next press is a new one.
    lift(inside);
    // One frame after the release a press is taken.
    press(inside);
    EXPECT_EQ(takeEvents(), Calls{"first"});
}

TEST_F(InputTouchButton, PressedAndReleasedWithinOneFrameRaisesNoHeldEvent) {
    auto& button = pressable<TouchButton>();
    listen(button);
    // Down and up fall into the same frame, so the button is released before the late step could
    // make it held.
    click(inside, 0);
    engine.frame();
    EXPECT_EQ(takeEvents(), (Calls{"first", "released"}));
    EXPECT_EQ(button.CurrentState, State::Off);
}

TEST_F(InputTouchButton, AFingerSlidingOnAndOffPressesAndReleasesUnlessInMouseMode) {
    for (bool mouseMode : {false, true}) {
        SCOPED_TRACE(mouseMode ? "mouse mode" : "touch mode");
        auto& button = pressable<TouchButton>();
        button.MouseMode = mouseMode;
        listen(button);
        // The finger goes down beside the button, so anything that follows comes from sliding. In
        // touch mode, sliding on counts as a press and sliding off as a release; in mouse mode
        // neither does.
        press(outside);
        move(inside);
        EXPECT_EQ(takeEvents(), mouseMode ? Calls{} : Calls{"first"});
        move(outside);
        EXPECT_EQ(takeEvents(), mouseMode ? Calls{} : Calls{"released"});
        move(inside);
        lift(inside);  // the up goes to where the finger went down
        EXPECT_EQ(takeEvents(), mouseMode ? Calls{} : (Calls{"first", "released"}));
        EXPECT_EQ(button.CurrentState, State::Off);

        // Pressed on the button and slid off: released at once, or only when lifted.
        press(inside);
        move(outside);
        // In mouse mode the button stays pressed outside its area, so the frame of the move raises
        // a held event, and the release waits for the lift.
        EXPECT_EQ(takeEvents(), mouseMode ? (Calls{"first", "held"}) : (Calls{"first", "released"}));
        lift(outside);
        EXPECT_EQ(takeEvents(), mouseMode ? Calls{"released"} : Calls{});
        engine.Destroy(button.gameObject());
        // The destruction takes effect in this frame, before the next round puts a new button in
        // the same place.
        engine.frame();
    }
}

TEST_F(InputTouchButton, AnotherFingerLeavesThePressAlone) {
    auto& button = pressable<TouchButton>();
    listen(button);
    press(inside, 0);
    press(inside, 1);
    lift(inside, 1);
    EXPECT_EQ(button.CurrentState, State::ButtonPressed);
    lift(inside, 0);
    // Traced by frames: finger 0 presses and raises "first", finger 1 going down and up takes two
    // frames that each raise "held", and lifting finger 0 raises "released". A second "first" or
    // an early "released" would mean that finger 1 had been taken for finger 0.
    EXPECT_EQ(takeEvents(), (Calls{"first", "held", "held", "released"}));
}

TEST_F(InputTouchButton, DrivesTheCarOnlyOnceOneIsRegisteredAsPlayerZero) {
    auto& button = pressable<TouchButton>();
    // The events call the mapping and not a car, so the button can be pressed before a car is
    // registered. The calls then go nowhere and leave nothing in the log.
    button.ButtonPressed.persistentCalls.push_back(toMapping("MainActionButtonPressed"));
    button.ButtonPressedFirstTime.persistentCalls.push_back(toMapping("MainActionButtonDown"));
    press(inside);
    engine.frame();
    EXPECT_TRUE(car.takeActions().empty());
    EXPECT_TRUE(Log::entries().empty());

    // The button is still held, so the car is driven from the next frame on, without a new press.
    mapping->SetPlayer(0, &car);
    engine.frame();
    // The button's held event comes after the mapping's poll.
    Calls calls = car.take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "MainActionPressed");
}

TEST_F(InputTouchAxis, SendsItsValueWhileHeldAndZeroAfterTheRelease) {
    auto& axis = pressable<TouchAxis>();
    axis.AxisValue = -1.0f;
    PersistentCall call = toMapping("HorizontalPosition");
    call.floatArgument = 0.25f;  // what the scene file stored: the value sent replaces it
    axis.AxisPressed.persistentCalls.push_back(call);
    axis.AxisPressedFirstTime.AddListener([this] { events.push_back("first"); });
    axis.AxisReleased.AddListener([this] { events.push_back("released"); });
    axis.AxisPressed.AddListener([this](float v) { events.push_back("pressed " + FakeCar::number(v)); });
    mapping->SetPlayer(0, &car);

    press(inside);
    engine.frame();
    // The frame of the press raises "first", and the value follows in the frame after it, as with
    // the button's held event.
    EXPECT_EQ(takeEvents(), (Calls{"first", "pressed -1"}));
    EXPECT_EQ(car.take().back(), "HorizontalPosition(-1)");
    lift(inside);
    EXPECT_EQ(takeEvents(), (Calls{"released", "pressed 0"}));
    // The axis sends its 0 on release, ahead of the mapping's poll in that frame. The poll then
    // adds a 0 for each axis, which gives two horizontal calls.
    EXPECT_EQ(car.take(), (Calls{"HorizontalPosition(0)", "HorizontalPosition(0)", "VerticalPosition(0)"}));
    EXPECT_EQ(axis.CurrentState, State::Off);
}

TEST_F(InputTouchControls, ShowsOrHidesTheLayerByDetectionAndForcedMode) {
    using Mode = TouchControls::InputForcedMode;
    struct Case {
        bool autoDetection;
        Mode forced;
        bool mobile;
    };
    // A forced mode decides by itself, whatever the detection says. With None, the detection
    // switch decides: on shows the layer here, off hides it.
    const Case cases[] = {
        {true, Mode::None, true},   {false, Mode::None, false},  {true, Mode::Desktop, false},
        {false, Mode::Mobile, true}, {true, Mode::Mobile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoDetection) + " " + std::to_string(static_cast<int>(c.forced)));
        GameObject& container = area("TouchControls", {0, 0}, {10, 10});
        GameObject& layer = area("Layer", {0, 0}, {10, 10}, &container);
        // An opacity other than 0 or 1, so that a restored value can be told from a default one.
        layer.AddComponent<CanvasGroup>()->alpha = 0.7f;
        auto* controls = container.AddComponent<TouchControls>();
        controls->AutoMobileDetection = c.autoDetection;
        controls->ForcedMode = c.forced;
        engine.frame();
        EXPECT_EQ(controls->IsMobile(), c.mobile);
        EXPECT_EQ(layer.activeSelf(), c.mobile);
        EXPECT_EQ(layer.GetComponent<CanvasGroup>()->alpha, c.mobile ? 0.7f : 0.0f);

        // Turns the layer to the opposite of how it started. A layer that began hidden has an
        // opacity of 0 by now, so getting 0.7 back requires the container to have remembered the
        // value before hiding it.
        controls->SetMobileControlsActive(!c.mobile);
        EXPECT_EQ(layer.activeSelf(), !c.mobile);
        EXPECT_EQ(layer.GetComponent<CanvasGroup>()->alpha, c.mobile ? 0.0f : 0.7f) << "the opacity from the start";
        engine.Destroy(container);
        engine.frame();
    }
}

}  // namespace
}  // namespace dirtline::test
