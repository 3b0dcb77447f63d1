// Button clicks through the frame loop: interactable rules, where the press and release land,
// and guarded handlers.
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

// Fails in the middle of input dispatch, to show that one bad handler doesn't stop the events
// queued after it.
class ThrowsOnDown : public Behaviour, public IPointerDownHandler {
    DIRTLINE_COMPONENT(ThrowsOnDown)
public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
};

class UiButton : public UiTestScene {
protected:
    // The button covers x 100 to 300 and y 100 to 180, so (150, 120) and (290, 170) are on it and
    // (400, 300) is off it.
    UiButton() : button(widget<Button>("Button", {100, 100}, {200, 80})) {
        button.onClick.AddListener([this] { ++clicks; });
    }
    Button& button;
    int clicks = 0;
};

TEST_F(UiButton, ClickRunsTheActionsOnce) {
    click({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selected(), &button.gameObject());
    // No input is queued for this frame, so a click that was handled twice would show here.
    engine.frame();
    EXPECT_EQ(clicks, 1);
    button.Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiButton, ClicksOnlyWhenInteractableAndReleasedOverIt) {
    // The panel shares the canvas's bottom-left corner, so the button keeps its pixels when it
    // moves under it. The panel also covers (400, 300), so presses and releases there land on
    // another widget rather than on nothing.
    GameObject& panel = widget("panel", {0, 0}, {600, 400});
    button.gameObject().transform().SetParent(&panel.transform(), false);
    CanvasGroup& group = *panel.AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        bool interactable, groupInteractable, ownGroupIgnoringParents;
        glm::vec2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {"plain click", true, true, false, {150, 120}, {150, 120}, 1},
        {"moved but still over it", true, true, false, {150, 120}, {290, 170}, 1},
        {"released elsewhere", true, true, false, {150, 120}, {400, 300}, 0},
        {"pressed elsewhere", true, true, false, {400, 300}, {150, 120}, 0},
        {"not interactable", false, true, false, {150, 120}, {150, 120}, 0},
        {"group not interactable", true, false, false, {150, 120}, {150, 120}, 0},
        {"own group ignores the parent's", true, false, true, {150, 120}, {150, 120}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        button.interactable = c.interactable;
        group.interactable = c.groupInteractable;
        // Destruction is completed by the frame that follows, so it has to run before a new group
        // is added. Only the last row adds one, so this matters as soon as a row is placed after
        // it.
        if (CanvasGroup* own = button.gameObject().GetComponent<CanvasGroup>()) engine.Destroy(*own);
        engine.frame();
        if (c.ownGroupIgnoringParents) button.gameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
        ui.queuePointerDown(-1, c.down);
        ui.queuePointerUp(-1, c.up);
        engine.frame();
        EXPECT_EQ(clicks, c.clicks);
        // A group on the button that ignores its parents cancels the panel's setting: the last row
        // gives true && (false || true), which is true.
        EXPECT_EQ(button.IsInteractable(), c.interactable && (c.groupInteractable || c.ownGroupIgnoringParents));
    }
    // The last row's group still shields the button from the panel, so its own flag alone makes
    // Press do nothing.
    clicks = 0;
    button.interactable = false;
    button.Press();
    EXPECT_EQ(clicks, 0);
}

// The label covers x 110 to 160 and y 110 to 130 and is hit first. It handles no clicks itself, so
// the click must pass up to its parent.
TEST_F(UiButton, ClickOnAChildReachesTheButton) {
    GameObject& label = widget("label", {10, 10}, {50, 20}, &button.gameObject());
    EXPECT_EQ(ui.raycast({120, 115}), &label);
    click({120, 115});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, AThrowingHandlerIsLoggedAndInputGoesOn) {
    widget<ThrowsOnDown>("trap", {500, 500}, {50, 50});
    // All four events wait for the same frame, so the button's press and release are handled after
    // the trap has thrown.
    ui.queuePointerDown(-1, {510, 510});
    ui.queuePointerUp(-1, {510, 510});
    ui.queuePointerDown(-1, {150, 120});
    ui.queuePointerUp(-1, {150, 120});
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "OnPointerDown"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "boom"));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace dirtline::test
