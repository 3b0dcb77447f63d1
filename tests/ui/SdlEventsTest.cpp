// SDL events as the window's pump delivers them, turned into device state and UI pointer events.
// Without a window, window coordinates are screen pixels with y pointing down.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "support/UiTestScene.h"
#include "frontend/GameComponents.h"
#include "input/TouchButton.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/input/SdlInputState.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace dirtline::test {
namespace {

// Only the key code and modifiers are filled in. The scancode and the repeat count stay zero, so
// these events test handling by key code and never look like auto-repeat.
SDL_Event key(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The which argument tells a real mouse, 0 here, from SDL_TOUCH_MOUSEID, which SDL puts on mouse
// events it derives from touches.
SDL_Event mouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Carries only the absolute position; the relative movement and the button mask stay zero.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Normalised window coordinates, y down.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    // All fingers share touch device 1, so the finger id alone tells them apart.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The event holds a small fixed buffer, 32 bytes in SDL 2. SDL_strlcpy cuts longer text to fit and
// still ends it with a zero, so keep test strings short.
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

class SdlEvents : public UiTestScene {
protected:
    // Hands the event over at once, but the widgets are checked only after a following
    // engine.frame(), which works through what was delivered.
    void deliver(const SDL_Event& e) { deliverSdlEvent(engine, e); }
    Input& input() { return *engine.system<Input>(); }
};

// Each case delivers its events, runs one frame and reads the name, then lets go of all inputs and
// runs another frame, so no held key leaks into the next case. A new case with another key or pad
// control has to be added to that release as well.
TEST_F(SdlEvents, KeysAndControllerReachTheNamedAxesAndButtons) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        const char* name;
        float expected;  // an axis value, or 1 for a held button
    };
    // Takes the raw signed 16-bit value, whose two ends differ in size: 32767 must give exactly 1
    // and -32768 exactly -1. Dividing both by 32767 would give about -1.00003 for the second and
    // fail the exact comparison.
    auto axis = [](SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = value;
        return e;
    };
    auto button = [](SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    };
    const std::vector<Case> cases{
        {"left arrow", {key(SDLK_LEFT, true)}, "Player1Horizontal", -1.0f},
        {"D", {key(SDLK_d, true)}, "Player1Horizontal", 1.0f},
        {"W", {key(SDLK_w, true)}, "Player1MainAction", 1.0f},
        {"down then up", {key(SDLK_DOWN, true), key(SDLK_DOWN, false)}, "Player1AltAction", 0.0f},
        {"stick right", {axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}, "Player1Horizontal", 1.0f},
        {"stick fully left", {axis(SDL_CONTROLLER_AXIS_LEFTX, -32768)}, "Player1Horizontal", -1.0f},
        {"right trigger", {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)}, "Player1Vertical", 1.0f},
        {"pad Y", {button(SDL_CONTROLLER_BUTTON_Y, true)}, "Player1RespawnAction", 1.0f},
    };
    for (const Case& c : cases) {
        for (const SDL_Event& e : c.events) deliver(e);
        engine.frame();
        // The table mixes axis names and button names, so hasAxis decides how to ask, and a button
        // is turned into 1 or 0 to share the one expected number.
        float value = input().hasAxis(c.name) ? input().GetAxis(c.name) : (input().GetButton(c.name) ? 1.0f : 0.0f);
        EXPECT_EQ(value, c.expected) << c.what;
        // Let go of everything for the next case.
        for (SDL_Keycode k : {SDLK_LEFT, SDLK_d, SDLK_w}) deliver(key(k, false));
        deliver(axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
        deliver(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
        deliver(button(SDL_CONTROLLER_BUTTON_Y, false));
        engine.frame();
    }
}

TEST_F(SdlEvents, AMouseClickPressesTheButtonUnderItWithYFlipped) {
    Button& button = widget<Button>("Button", {0, 0}, {100, 100});  // bottom-left corner of 1280 x 720
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Window y 670 lies 50 pixels above the bottom of a 720 high screen, inside the 100 pixel
    // button.
    deliver(mouseMotion(50, 670));
    deliver(mouseButton(50, 670, true));
    engine.frame();
    EXPECT_TRUE(input().GetMouseButton(0));
    // The position is the centre of the pixel, flipped: x is 50 + 0.5 and y is 720 - 670.5 = 49.5.
    EXPECT_EQ(input().mousePosition(), glm::vec2(50.5f, 49.5f));
    EXPECT_EQ(button.currentSelectionState(), Selectable::SelectionState::Pressed);
    // The release waits for a frame of its own, so that the Pressed state in between could be
    // checked.
    deliver(mouseButton(50, 670, false));
    engine.frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input().GetMouseButton(0));

    // The same place from the top: no widget there.
    deliver(mouseButton(50, 50, true));
    deliver(mouseButton(50, 50, false));
    engine.frame();
    EXPECT_EQ(clicks, 1);

    // Mouse events SDL makes up from a touch move Input's mouse but are no second UI pointer.
    deliver(mouseButton(50, 670, true, SDL_TOUCH_MOUSEID));
    deliver(mouseButton(50, 670, false, SDL_TOUCH_MOUSEID));
    engine.frame();
    EXPECT_EQ(clicks, 1);
}

// The two buttons split the 1280 pixel screen at x 640, so the x of a finger alone decides which
// one it touches.
TEST_F(SdlEvents, EachFingerIsItsOwnPointerAndIdsAreReused) {
    Button& left = widget<Button>("Left", {0, 0}, {640, 720});
    Button& right = widget<Button>("Right", {640, 0}, {640, 720});
    int leftClicks = 0, rightClicks = 0;
    left.onClick.AddListener([&] { ++leftClicks; });
    right.onClick.AddListener([&] { ++rightClicks; });
    SdlInputState& state = *engine.system<SdlInputState>();

    // 0.25 of 1280 is x 320, on Left, and 0.75 is x 960, on Right.
    deliver(finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    deliver(finger(SDL_FINGERDOWN, 2002, 0.75f, 0.5f));
    engine.frame();
    // SDL's finger ids can be any number; pointers get small ones instead, here 0 and 1 in the
    // order the fingers went down.
    EXPECT_EQ(state.pointerOfFinger(1001), 0);
    EXPECT_EQ(state.pointerOfFinger(2002), 1);
    EXPECT_EQ(left.currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(right.currentSelectionState(), Selectable::SelectionState::Pressed);

    deliver(finger(SDL_FINGERUP, 1001, 0.25f, 0.5f));
    engine.frame();
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(right.currentSelectionState(), Selectable::SelectionState::Pressed);
    deliver(finger(SDL_FINGERDOWN, 3003, 0.5f + 0.1f, 0.2f));  // takes the freed id 0
    // The mapping is already in place when the event has been delivered, before any frame runs.
    EXPECT_EQ(state.pointerOfFinger(3003), 0);
    deliver(finger(SDL_FINGERMOTION, 2002, 0.3f, 0.5f));  // slides onto the other button
    deliver(finger(SDL_FINGERUP, 2002, 0.3f, 0.5f));
    deliver(finger(SDL_FINGERUP, 3003, 0.6f, 0.2f));
    engine.frame();
    EXPECT_EQ(leftClicks, 1);  // released over the other button: no click for either
    // This click comes from finger 3003, which went down and up at x 0.6 * 1280 = 768, over Right.
    // Finger 2002 pressed Right but was let go at x 384, over Left.
    EXPECT_EQ(rightClicks, 1);
    // A lifted finger has no pointer any more, which reads as -1, and the UI has dropped both
    // pointers too.
    EXPECT_EQ(state.pointerOfFinger(2002), -1);
    EXPECT_EQ(ui.pointer(0), nullptr);
    EXPECT_EQ(ui.pointer(1), nullptr);

    // A finger that went down before anyone listened is ignored to its end.
    deliver(finger(SDL_FINGERMOTION, 4004, 0.25f, 0.5f));
    deliver(finger(SDL_FINGERUP, 4004, 0.25f, 0.5f));
    engine.frame();
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(SdlEvents, TypedTextAndEditingKeysGoToTheFocusedField) {
    InputField& field = widget<InputField>("Field", {0, 0}, {300, 60});
    Text& label = *area("Text", {0, 0}, {300, 60}, &field.gameObject()).AddComponent<Text>();
    // The label covers the whole field, so it is taken out of hit testing and the click lands on
    // the field itself.
    label.raycastTarget = false;
    field.textComponent = &label;
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    deliver(text("lost"));  // nothing focused
    // Window y 690 is 30 pixels from the bottom, halfway up the 60 pixel field.
    deliver(mouseButton(100, 690, true));
    deliver(mouseButton(100, 690, false));
    engine.frame();
    // An assertion, because everything after it needs the focus. The frame before it is needed as
    // well: text typed before the click took effect would be lost like the first one.
    ASSERT_TRUE(field.isFocused());
    deliver(text("Ann"));
    deliver(text("\xC3\xA9"));  // é
    // The é is two bytes in UTF-8, yet one backspace must remove it whole. "Anné" becomes "Ann"
    // and then "An", typing e gives "Ane", Left puts the caret before the e, and x makes "Anxe".
    // All of it is handled in one frame, so the order of text and keys must be kept.
    deliver(key(SDLK_BACKSPACE, true));
    deliver(key(SDLK_BACKSPACE, true));
    deliver(text("e"));
    deliver(key(SDLK_LEFT, true));
    deliver(text("x"));
    engine.frame();
    EXPECT_EQ(field.text(), "Anxe");

    // Ctrl+A selects the whole text, so the next typing replaces "Anxe" instead of adding to it.
    deliver(key(SDLK_a, true, KMOD_LCTRL));
    deliver(text("Bo"));
    deliver(key(SDLK_RETURN, true));
    engine.frame();
    EXPECT_EQ(field.text(), "Bo");
    // One entry means that Return ended the edit once and that none of the earlier typing reported
    // an end.
    EXPECT_EQ(ended, std::vector<std::string>{"Bo"});
    EXPECT_FALSE(field.isFocused());
}

TEST_F(SdlEvents, TextInputIsOnOnlyWhileAFieldIsBeingEdited) {
    // SDL's text input belongs to its video subsystem, which therefore has to be up. Only EXPECTs
    // follow this assertion, so a failed check still reaches the matching quit at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // no window is opened
    InputField& field = widget<InputField>("Field", {0, 0}, {300, 60});
    SdlInputState& state = *engine.system<SdlInputState>();
    engine.frame();
    EXPECT_FALSE(state.textInputOn());
    // Focus is given and taken directly, without a pointer. A frame runs after each change before
    // the state is read.
    field.Select();
    engine.frame();
    EXPECT_TRUE(state.textInputOn());
    field.EndEdit();
    engine.frame();
    EXPECT_FALSE(state.textInputOn());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Two fingers on the race screen's touch buttons at once, through their canvas groups, and the
// mouse on them.
class SdlTouchLayer : public GameFixture {
protected:
    SdlTouchLayer() : GameFixture("sdl-touch") {}
};

TEST_F(SdlTouchLayer, TwoFingersHoldTwoTouchButtonsOfTheRaceScreen) {
    start();
    GameObject* hud = engine->resources().Load("race/Hud");
    ASSERT_NE(hud, nullptr);
    // The copy is renamed because the paths below look for it under "Canvas".
    engine->Instantiate(*hud).setName("Canvas");
    engine->frame();
    auto& accelerate = get<TouchButton>("Canvas/TouchLayer/Accelerate");
    auto& leftButton = get<TouchButton>("Canvas/TouchLayer/Left");
    UiSystem& ui = *engine->system<UiSystem>();
    // Turns the centre of a button into what SDL reports for a finger: divided by the screen size
    // and with y flipped, so a centre a quarter of the way up becomes y 0.75. The centre is
    // dereferenced unchecked, so the button must have one.
    auto fingerOn = [&](Uint32 type, SDL_FingerID id, TouchButton& b) {
        glm::vec2 p = *ui.screenCenter(b.gameObject()) / engine->screenSize();
        deliverSdlEvent(*engine, finger(type, id, p.x, 1.0f - p.y));
    };
    fingerOn(SDL_FINGERDOWN, 7, accelerate);
    fingerOn(SDL_FINGERDOWN, 8, leftButton);
    engine->runFrames(2);
    EXPECT_EQ(accelerate.CurrentState, TouchButton::ButtonStates::ButtonPressed);
    EXPECT_EQ(leftButton.CurrentState, TouchButton::ButtonStates::ButtonPressed);

    // Lifting one finger must release its own button only; finger 8 still holds the other.
    fingerOn(SDL_FINGERUP, 7, accelerate);
    engine->runFrames(2);
    EXPECT_EQ(accelerate.CurrentState, TouchButton::ButtonStates::Off);
    EXPECT_EQ(leftButton.CurrentState, TouchButton::ButtonStates::ButtonPressed);
    fingerOn(SDL_FINGERUP, 8, leftButton);
    engine->runFrames(2);
    EXPECT_EQ(leftButton.CurrentState, TouchButton::ButtonStates::Off);

    // On a desktop the same buttons work with the mouse. During the race the results panel, which
    // lies over the brake, is hidden.
    engine->FindIncludingInactive("Canvas/EndGamePanel")->SetActive(false);
    auto& brake = get<TouchButton>("Canvas/TouchLayer/Brake");
    // Converting to whole pixels moves the point by less than one pixel from the centre, which a
    // button easily covers. Then y is flipped for the window: 90 on a 720 high screen becomes 630.
    glm::ivec2 window(*ui.screenCenter(brake.gameObject()));
    window.y = static_cast<int>(engine->screenSize().y) - window.y;
    deliverSdlEvent(*engine, mouseMotion(window.x, window.y));
    deliverSdlEvent(*engine, mouseButton(window.x, window.y, true));
    engine->runFrames(2);
    EXPECT_EQ(brake.CurrentState, TouchButton::ButtonStates::ButtonPressed);
    deliverSdlEvent(*engine, mouseButton(window.x, window.y, false));
    engine->runFrames(2);
    EXPECT_EQ(brake.CurrentState, TouchButton::ButtonStates::Off);
}

}  // namespace
}  // namespace dirtline::test
