// Layout of anchored rectangles inside their parents and the canvas's screen scaling.
#include <gtest/gtest.h>

#include "platform/ui/PortraitLayout.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

// Compares each edge by itself, so a failure shows which one is off. The tolerance of a hundredth
// absorbs rounding from the scale factor.
void expectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

class UiRectTransform : public UiTestScene {
protected:
    // Each call adds a new object under the parent and sets all five layout values, so no test
    // depends on defaults. The engine owns the object, and the reference is for use while it
    // exists.
    RectTransform& place(GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                         glm::vec2 position, glm::vec2 size) {
        auto* rt = engine.CreateGameObject("w", &parent.transform()).AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return *rt;
    }
};

TEST_F(UiRectTransform, PlacesByAnchorsAndPivotInTheCanvas) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size, min, max;
    };
    // The size is the anchors' span plus sizeDelta, and the pivot sits at the anchor point plus
    // the position. For "centred, offset" the anchor is (640, 360) and the pivot (650, 340);
    // taking off half of 100x50 gives the minimum (600, 315). For "stretched, inset" the width is
    // 1280 - 40 = 1240, from 20 to 1260.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335}, {690, 385}},
        {"centred, offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {600, 315}, {700, 365}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610}, {1270, 710}},
        {"pivot unlike anchor", {0, 0}, {0, 0}, {1, 1}, {200, 100}, {50, 50}, {150, 50}, {200, 100}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {1260, 710}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640}, {1280, 720}},
        {"stretched, pivot moved", {0, 0}, {1, 0}, {0, 0}, {5, 5}, {-10, 30}, {5, 5}, {1275, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& rt = place(canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        expectRect(rt.rect(), c.min, c.max);
        expectRect(rt.screenRect(), c.min, c.max);  // reference resolution: one unit is one pixel
    }
}

TEST_F(UiRectTransform, NestsInTheNearestRectangleAbove) {
    RectTransform& panel = place(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    // Anchored to all four sides of a panel that spans 100 to 500 and 100 to 300. A sizeDelta of
    // -20 with a centred pivot takes 10 off each side.
    RectTransform& inset = place(panel.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    expectRect(inset.rect(), {110, 110}, {490, 290});
    // An object without a rectangle of its own hands its parent's through.
    GameObject& plain = engine.CreateGameObject("plain", &panel.transform());
    // The anchor is the bottom right corner of the panel, (500, 100), reached through the plain
    // object. With its pivot in the same corner, the square extends left and up from there.
    RectTransform& corner = place(plain, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50});
    expectRect(corner.rect(), {450, 100}, {500, 150});
}

TEST_F(UiRectTransform, ScalesTheCanvasToTheScreenInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // The scale is the width ratio to the power 1 - match, times the height ratio to the power
    // match. Against the 1280x720 reference, 1280x1440 has ratios 1 and 2, so a match of 0.5 gives
    // the square root of 2.
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.5f},      // same shape: every match agrees
        {{1280, 1440}, 0.0f, 1.0f},      // width ratio 1, height ratio 2
        {{1280, 1440}, 1.0f, 2.0f},
        {{1280, 1440}, 0.5f, 1.41421f},  // the geometric mean, not 1.5
        {{640, 1440}, 0.5f, 1.0f},       // ratios 0.5 and 2 cancel
    };
    Canvas& c = *canvas.GetComponent<Canvas>();
    RectTransform& topRight = place(canvas, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y << " match " << k.match);
        engine.setScreenSize(k.screen);
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-4f);
        // The canvas is measured in its own units, the screen divided by the scale: 1280x1440 at
        // scale 2 leaves 640x720 units.
        expectRect(c.rect(), {0, 0}, k.screen / k.scale);
        // Anchored to the corner, it stays in the corner at the scaled size.
        expectRect(topRight.screenRect(), k.screen - 100.0f * k.scale, k.screen);
    }
}

TEST_F(UiRectTransform, AFittedCanvasKeepsItsWholeReferenceOnEveryScreen) {
    Canvas& c = *canvas.GetComponent<Canvas>();
    c.referenceResolution = {960, 720};
    c.portraitReferenceResolution = {720, 1280};
    c.fitReference = true;
    struct Case {
        glm::vec2 screen;
        glm::vec2 canvasSize;
    };
    // The smaller of the two ratios sets the scale, so the whole reference fits and the other side
    // gains room. 2340x1080 has ratios 2.4375 and 1.5; dividing by 1.5 gives 1560x720. The square
    // screen uses the landscape reference: 720 / 960 = 0.75 gives 960x960, where the portrait one
    // would give 1280x1280.
    const Case cases[] = {
        {{1280, 720}, {1280, 720}},   // wider than the reference: height decides
        {{2340, 1080}, {1560, 720}},
        {{1024, 768}, {960, 720}},    // the reference's own shape
        {{720, 720}, {960, 960}},     // square: width decides, room above and below
        {{1080, 2340}, {720, 1560}},  // upright: the portrait reference
        {{720, 1280}, {720, 1280}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y);
        engine.setScreenSize(k.screen);
        expectRect(c.rect(), {0, 0}, k.canvasSize);
    }
}

TEST_F(UiRectTransform, APortraitLayoutReplacesTheGivenValuesWhileTheScreenIsUpright) {
    // Hangs on the middle of the right edge: the pivot is at x 1280 - 20 = 1260 and y 360, so the
    // rectangle runs from 1060 to 1260 and from 310 to 410.
    RectTransform& rt = place(canvas, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {200, 100});
    auto& portrait = *rt.gameObject().AddComponent<PortraitLayout>();
    // The portrait place is centred on the bottom edge. On a 720 wide screen its pivot is at (360,
    // 30), and the width of 200 spreads evenly from 260 to 460.
    portrait.anchorMin = portrait.anchorMax = {0.5f, 0.0f};
    portrait.pivot = {0.5f, 0.0f};
    portrait.anchoredPosition = {0, 30};  // sizeDelta left out: the landscape one
    engine.setScreenSize({1280, 720});
    expectRect(rt.rect(), {1060, 310}, {1260, 410});
    engine.setScreenSize({720, 1280});  // no portrait reference: one unit is still one pixel
    expectRect(rt.rect(), {260, 30}, {460, 130});
    // Moving it on an upright screen moves the portrait place, not the landscape one.
    rt.setScreenPosition({400, 100});
    // The new position is stored relative to the portrait anchor at (360, 0), so screen x 400
    // becomes 40 and y 100 stays 100.
    EXPECT_NEAR(portrait.anchoredPosition.x, 40.0f, 1e-3f);
    EXPECT_NEAR(portrait.anchoredPosition.y, 100.0f, 1e-3f);
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(-20, 0));
    // Turning the screen back must restore the first rectangle exactly, which holds only if
    // neither the layout nor the move wrote to the landscape values.
    engine.setScreenSize({1280, 720});
    expectRect(rt.rect(), {1060, 310}, {1260, 410});
}

TEST_F(UiRectTransform, ReportsAndMovesItsScreenPositionAtAScaledCanvas) {
    engine.setScreenSize({1920, 1080});  // scale 1.5
    RectTransform& rt = place(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // rect is in canvas units and screenRect in pixels, so the two differ by the scale here: 590 *
    // 1.5 = 885.
    expectRect(rt.rect(), {590, 310}, {690, 410});
    expectRect(rt.screenRect(), {885, 465}, {1035, 615});
    EXPECT_EQ(ui.screenCenter(rt.gameObject()), glm::vec2(960, 540));

    // The pixel position is divided by the scale before the anchor is taken off: 1110 / 1.5 - 640
    // = 100 and 390 / 1.5 - 360 = -100.
    rt.setScreenPosition({1110, 390});
    EXPECT_NEAR(rt.anchoredPosition.x, 100.0f, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, -100.0f, 1e-3f);
    EXPECT_NEAR(rt.screenPosition().x, 1110.0f, 1e-3f);
    EXPECT_NEAR(rt.screenPosition().y, 390.0f, 1e-3f);
    // An object with no rectangle has no centre to report, so the result tests as false and is not
    // a made-up point.
    EXPECT_FALSE(ui.screenCenter(engine.CreateGameObject("no rect")));
}

}  // namespace
}  // namespace dirtline::test
