// The UI painted through OpenGL into a small offscreen framebuffer, checked pixel by pixel.
#include <gtest/gtest.h>

#include "support/GlSurface.h"
#include "support/TestSupport.h"
#include "support/UiTestScene.h"
#include "platform/render/AssetLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiPainter.h"

namespace dirtline::test {
namespace {

// The colour paint() clears to, so a pixel that equals it counts as not painted.
const glm::ivec4 black{0, 0, 0, 255};

// The screen, the framebuffer and the reference resolution are all 200 by 100, so the positions
// given to widgets are the pixels to look at.
class UiPainterTest : public UiTestScene {
protected:
    static constexpr glm::ivec2 size{200, 100};

    UiPainterTest() : surface(size), painter(engine) {
        engine.setScreenSize(glm::vec2(size));
        canvas.GetComponent<Canvas>()->referenceResolution = glm::vec2(size);  // canvas units are pixels
    }
    // The constructor cannot skip a test, so a missing OpenGL context is handled here, before the
    // body runs and paints.
    void SetUp() override {
        if (!surface.ok()) DIRTLINE_SKIP_WITHOUT_DRAWING("no OpenGL context here: " << surface.error());
    }
    // Clears first because the painter draws over what is there; otherwise pixels of an earlier
    // paint would be counted again.
    void paint() {
        surface.clear(Color(0.0f, 0.0f, 0.0f, 1.0f));
        painter.paint(size);
    }
    // Uses the Image that the widget helper already put on the object, and only changes its
    // colour.
    Image& image(const std::string& name, glm::vec2 corner, glm::vec2 extent, Color color, GameObject* parent = nullptr) {
        Image& i = *widget(name, corner, extent, parent).GetComponent<Image>();
        i.color = color;
        return i;
    }
    Text& text(const std::string& name, glm::vec2 corner, glm::vec2 extent, const std::string& value, int fontSize = 20) {
        Text& t = *area(name, corner, extent).AddComponent<Text>();
        t.text = value;
        t.fontSize = fontSize;
        return t;
    }
    // Counts y from the bottom like the UI does, so (10, 90) is near the top left corner.
    glm::ivec4 at(int x, int y) const { return surface.pixel(x, y); }

    // Declared before the painter, so the surface is built first and destroyed last, and the
    // painter never outlives it.
    GlSurface surface;
    UiPainter painter;
};

::testing::AssertionResult near(glm::ivec4 actual, glm::ivec4 expected, int tolerance) {
    // Compares red, green and blue one by one; alpha is left out.
    glm::ivec4 d = glm::abs(actual - expected);
    if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "painted (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

TEST_F(UiPainterTest, ImagesPaintTheirColourOverTheFrameAndCanvasGroupsScaleTheirOpacity) {
    image("Red", {10, 10}, {50, 50}, Color(1, 0, 0, 1));
    GameObject& faded = area("Faded", {100, 10}, {80, 80});
    faded.AddComponent<CanvasGroup>()->alpha = 0.5f;
    image("Green", {0, 0}, {80, 80}, Color(0, 1, 0, 1), &faded);
    paint();
    EXPECT_TRUE(near(at(30, 30), glm::ivec4(255, 0, 0, 255), 2));
    // Green at half opacity over black is 127.5 of 255, and the tolerance of 3 takes up the
    // rounding.
    EXPECT_TRUE(near(at(140, 50), glm::ivec4(0, 128, 0, 255), 3));
    EXPECT_TRUE(near(at(80, 50), black, 0));  // between the two
    EXPECT_TRUE(near(at(5, 5), black, 0));
}

TEST_F(UiPainterTest, LaterObjectsAndHigherCanvasesAreOnTopAndInactiveOnesAreNotPainted) {
    image("Under", {0, 0}, {100, 100}, Color(1, 0, 0, 1));
    image("Over", {0, 0}, {50, 100}, Color(0, 0, 1, 1));
    GameObject& hidden = widget("Hidden", {150, 0}, {50, 100});
    hidden.SetActive(false);
    GameObject& top = engine.CreateGameObject("TopCanvas");
    // Puts this canvas above the one of the fixture, whatever the order in which their children
    // are made.
    top.AddComponent<Canvas>()->sortingOrder = 1;
    top.GetComponent<Canvas>()->referenceResolution = glm::vec2(size);
    // Created before the bottom canvas's last child, still drawn above it.
    image("TopImage", {40, 20}, {20, 20}, Color(0, 1, 0, 1), &top);
    image("Last", {0, 0}, {200, 30}, Color(1, 1, 0, 1));
    paint();
    EXPECT_TRUE(near(at(25, 50), glm::ivec4(0, 0, 255, 255), 2));
    EXPECT_TRUE(near(at(75, 50), glm::ivec4(255, 0, 0, 255), 2));
    // TopImage covers (40, 20) to (60, 40). This point lies over the bottom canvas's images, and
    // the next one also over "Last", which reaches up to y 30.
    EXPECT_TRUE(near(at(50, 35), glm::ivec4(0, 255, 0, 255), 2));
    EXPECT_TRUE(near(at(50, 25), glm::ivec4(0, 255, 0, 255), 2));  // over "Last" too
    EXPECT_TRUE(near(at(100, 15), glm::ivec4(255, 255, 0, 255), 2));
    // Where "Hidden" would be if it were painted.
    EXPECT_TRUE(near(at(175, 50), black, 0));
}

// Horizontal fills from the left and Vertical from the bottom. Radial starts straight up from the
// centre and runs clockwise: 0.25 fills the upper right quarter, 0.75 leaves only the upper left
// one empty.
TEST_F(UiPainterTest, FillAmountCutsTheImageByItsFillMethod) {
    struct Case {
        const char* method;
        float amount;
        std::vector<glm::ivec2> filled, empty;
    };
    // The image spans (50, 0) to (150, 100); its centre is (100, 50).
    const std::vector<Case> cases{
        {"Horizontal", 0.5f, {{55, 50}, {95, 90}}, {{105, 50}, {145, 10}}},
        {"Vertical", 0.5f, {{60, 5}, {140, 45}}, {{60, 55}, {140, 95}}},
        {"Radial", 0.25f, {{110, 90}, {145, 55}}, {{145, 45}, {90, 90}, {60, 10}}},
        {"Radial", 0.75f, {{110, 90}, {145, 10}, {55, 10}, {55, 45}}, {{55, 55}, {90, 90}}},
        {"Horizontal", 0.0f, {}, {{55, 50}, {145, 50}}},
    };
    Image& gauge = image("Gauge", {50, 0}, {100, 100}, Color(1, 1, 1, 1));
    for (const Case& c : cases) {
        // The same image is changed between paints, so a new method or amount has to show in the
        // very next one.
        gauge.fillMethod = c.method;
        gauge.setFillAmount(c.amount);
        paint();
        // The sample points keep 5 pixels or more away from the cuts, so how an edge pixel is
        // rounded does not matter.
        for (glm::ivec2 p : c.filled) EXPECT_TRUE(near(at(p.x, p.y), glm::ivec4(255), 2)) << c.method << " " << c.amount << " at " << p.x << "," << p.y;
        for (glm::ivec2 p : c.empty) EXPECT_TRUE(near(at(p.x, p.y), black, 0)) << c.method << " " << c.amount << " at " << p.x << "," << p.y;
    }
}

// A texture counts its rows from the top while the screen counts from the bottom, so pixel (0, 0)
// of the picture must appear at the upper left.
TEST_F(UiPainterTest, SpritesKeepTheirRowsFromTheTopAndAreUploadedAgainWhenChanged) {
    auto picture = std::make_shared<Texture>(2, 2);
    picture->setPixel(0, 0, Color(1, 0, 0, 1));  // top left
    picture->setPixel(1, 0, Color(0, 1, 0, 1));
    picture->setPixel(0, 1, Color(0, 0, 1, 1));
    picture->setPixel(1, 1, Color(1, 1, 1, 1));
    engine.system<SpriteLibrary>()->add("quarters", picture);
    Image& i = image("Picture", {0, 0}, {100, 100}, Color(1, 1, 1, 1));
    i.sprite = "quarters";
    paint();
    // Each of the four texels covers 50 by 50 pixels. The samples lie near the outer corners, far
    // from where two colours meet.
    EXPECT_TRUE(near(at(10, 90), glm::ivec4(255, 0, 0, 255), 2));
    EXPECT_TRUE(near(at(90, 90), glm::ivec4(0, 255, 0, 255), 2));
    EXPECT_TRUE(near(at(10, 10), glm::ivec4(0, 0, 255, 255), 2));
    EXPECT_TRUE(near(at(90, 10), glm::ivec4(255, 255, 255, 255), 2));

    picture->setPixel(0, 0, Color(1, 1, 0, 1));
    // The first paint has already uploaded the picture; this call is what tells the painter to
    // upload the new pixel.
    picture->markChanged();
    paint();
    EXPECT_TRUE(near(at(10, 90), glm::ivec4(255, 255, 0, 255), 2));
}

TEST_F(UiPainterTest, TextIsDrawnInsideItsRectangleWhereItsAlignmentPutsIt) {
    Text& t = text("Label", {10, 10}, {180, 80}, "Dirt");
    struct Case {
        const char* alignment;
        int x0, y0, x1, y1;  // where the glyphs must be, inside the rectangle
    };
    for (const Case& c : {Case{"MiddleLeft", 10, 30, 80, 70}, Case{"UpperRight", 120, 60, 190, 90},
                          Case{"LowerCenter", 60, 10, 140, 40}}) {
        t.alignment = c.alignment;
        paint();
        int inside = surface.countDifferent(c.x0, c.y0, c.x1, c.y1, black);
        int all = surface.countDifferent(0, 0, size.x, size.y, black);
        // Needed beside the next check: if nothing were drawn, inside and all would both be 0 and
        // still be equal.
        EXPECT_GT(inside, 40) << c.alignment;
        EXPECT_EQ(inside, all) << c.alignment << ": glyph pixels outside the expected place";
    }
}

TEST_F(UiPainterTest, TextBreaksLinesAtEachKindOfLineEndAndWrapsAtSpaces) {
    Text& t = text("Label", {0, 0}, {200, 100}, "A\nB");
    t.alignment = "UpperLeft";
    paint();
    // The ink of both letters together, kept as the measure for the other line ends.
    int plain = surface.countDifferent(0, 0, size.x, size.y, black);
    // Looks only at the top 30 rows on the left, where the first line of a size 20 text lies.
    int firstLine = surface.countDifferent(0, 70, 40, 100, black);
    EXPECT_GT(firstLine, 10);
    EXPECT_LT(firstLine, plain);  // the B is on the line below
    for (const char* breaks : {"A\r\nB", "A\rB"}) {
        t.text = breaks;
        paint();
        // Equal ink means the same two letters and nothing more; a carriage return drawn as a
        // glyph would raise the count.
        EXPECT_EQ(surface.countDifferent(0, 0, size.x, size.y, black), plain) << "no box for the \\r";
        EXPECT_EQ(surface.countDifferent(0, 70, 40, 100, black), firstLine);
    }

    t.text = "Aaaa Bbbb Cccc Dddd Eeee";  // wider than 120 pixels at this size
    // Narrows the rectangle from 200 to 120 pixels, so that the text has to wrap and anything past
    // x 120 is overflow.
    t.gameObject().GetComponent<RectTransform>()->sizeDelta = {120, 100};
    paint();
    EXPECT_EQ(surface.countDifferent(120, 0, 200, 100, black), 0) << "wrapped inside the rectangle";
    // Ink below y 70 shows that the rest moved to further lines and was not simply cut off.
    EXPECT_GT(surface.countDifferent(0, 0, 200, 70, black), 10) << "onto the next line";
}

TEST_F(UiPainterTest, TextGrowsWithTheCanvasScaleAndDecodesUtf8) {
    Text& t = text("Label", {0, 0}, {100, 50}, "Ol\xC3\xA9");  // "Olé"
    paint();
    int atOne = surface.countDifferent(0, 0, size.x, size.y, black);
    // Halving the reference resolution doubles the scale. The text box of 100 by 50 units then
    // covers the whole surface.
    canvas.GetComponent<Canvas>()->referenceResolution = glm::vec2(size) / 2.0f;  // scale 2
    paint();
    int atTwo = surface.countDifferent(0, 0, size.x, size.y, black);
    // Glyphs twice as wide and high cover about four times the area; asking for more than three
    // leaves room for their soft edges.
    EXPECT_GT(atTwo, atOne * 3);

    // The accent is drawn: the accented word has more ink than the plain one.
    canvas.GetComponent<Canvas>()->referenceResolution = glm::vec2(size);
    // Back at scale 1, the only difference from the first paint is the accent.
    t.text = "Ole";
    paint();
    EXPECT_LT(surface.countDifferent(0, 0, size.x, size.y, black), atOne);
}

TEST_F(UiPainterTest, SelectablesTintTheirGraphicByState) {
    Button& button = widget<Button>("Button", {0, 0}, {100, 100});
    paint();
    glm::ivec4 normal = at(50, 50);
    EXPECT_TRUE(near(normal, glm::ivec4(255), 2));

    button.interactable = false;
    // No frame runs in between, so the painter has to read interactable at the time it paints.
    paint();
    EXPECT_LT(at(50, 50).r, 160);

    button.interactable = true;
    // There is no pointer up, so the button is still pressed when it is painted. Unlike the change
    // of interactable, this needs a frame, because queued pointer events are handled there.
    ui.queuePointerMove(UiSystem::mousePointerId, {50, 50});
    ui.queuePointerDown(UiSystem::mousePointerId, {50, 50});
    engine.frame();
    paint();
    EXPECT_LT(at(50, 50).r, 200);  // pressed
    EXPECT_GT(at(50, 50).r, 120);
}

TEST_F(UiPainterTest, TogglesShowACheckMarkOnlyWhileOnAndSlidersABarUpToTheirValue) {
    Toggle& toggle = widget<Toggle>("Toggle", {0, 0}, {100, 50});
    // A black background leaves the check mark as the only thing that can be green in the counted
    // area.
    toggle.gameObject().GetComponent<Image>()->color = Color(0, 0, 0, 1);
    toggle.checkColor = Color(0, 1, 0, 1);
    Slider& slider = *area("Slider", {100, 60}, {100, 30}).AddComponent<Slider>();
    slider.fillColor = Color(1, 0, 0, 1);
    slider.setValue(0.25f);
    // Counts clearly green pixels in the left part of the toggle, since the exact shape of the
    // mark does not matter.
    auto greenPixels = [&] {
        int count = 0;
        for (int y = 10; y < 40; ++y)
            for (int x = 5; x < 40; ++x)
                if (glm::ivec4 p = at(x, y); p.g > 150 && p.r < 100) ++count;
        return count;
    };
    paint();
    EXPECT_EQ(greenPixels(), 0);
    // The slider is 100 pixels wide from x 100, so a value of 0.25 ends the bar at x 125: 110 is
    // inside it and 150 is not.
    EXPECT_TRUE(near(at(110, 75), glm::ivec4(255, 0, 0, 255), 2));
    EXPECT_TRUE(near(at(150, 75), black, 0));

    toggle.setIsOn(true);
    slider.setValue(1.0f);
    paint();
    EXPECT_GT(greenPixels(), 20);
    EXPECT_TRUE(near(at(190, 75), glm::ivec4(255, 0, 0, 255), 2));
}

TEST_F(UiPainterTest, TheEditedFieldShowsABlinkingCaretWhereTypingGoesIn) {
    InputField& field = *area("Field", {0, 0}, {200, 50}).AddComponent<InputField>();
    Text& label = text("Text", {0, 0}, {200, 50}, "");
    label.alignment = "MiddleLeft";
    field.textComponent = &label;
    field.setText("MM");
    engine.frame();
    paint();
    // Becomes one past the last column with ink, measured before the edit so that the caret cannot
    // count as text.
    int textEnd = 0;
    for (int x = 0; x < size.x; ++x)
        if (surface.countDifferent(x, 0, x + 1, size.y, black) > 0) textEnd = x + 1;
    ASSERT_GT(textEnd, 10);
    // Looks at the 8 columns right after the text, where a caret at the end has to stand.
    auto caretAfterText = [&] { return surface.countDifferent(textEnd, 0, textEnd + 8, size.y, black); };
    // The caret belongs to an edit: a field that merely holds text shows none.
    EXPECT_EQ(caretAfterText(), 0) << "no caret before the edit";

    field.Select();
    engine.frame();
    paint();
    EXPECT_GT(caretAfterText(), 10);
    ui.queueKey(UiKey::Home);
    engine.frame();
    paint();
    EXPECT_EQ(caretAfterText(), 0) << "the caret went to the start";
    // End brings the caret back behind the text, so the zero count that follows can only come from
    // the blink. Another half second later it must show again in the same place.
    ui.queueKey(UiKey::End);
    engine.runSeconds(0.5);  // the blink's dark half
    paint();
    EXPECT_EQ(caretAfterText(), 0);
    engine.runSeconds(0.5);
    paint();
    EXPECT_GT(caretAfterText(), 10);
}

TEST_F(UiPainterTest, ImagesAndTextsShareDrawCallsUntilTheSpriteChanges) {
    for (int i = 0; i < 20; ++i) {
        image("Box" + std::to_string(i), {static_cast<float>(i * 10), 0}, {8, 8}, Color(1, 1, 1, 1));
        text("Text" + std::to_string(i), {static_cast<float>(i * 10), 20}, {10, 20}, "x", 10);
    }
    paint();
    // All 40 objects go out in one draw call, although images and texts alternate; switching
    // between the two must not break the batch.
    EXPECT_EQ(painter.drawCalls(), 1);

    engine.system<SpriteLibrary>()->add("dot", std::make_shared<Texture>(1, 1, Color(1, 1, 1, 1)));
    // Box10 lies in the middle of the drawing order, so its sprite splits the batch in three: what
    // comes before it, the box itself and what comes after.
    engine.Find("Canvas/Box10")->GetComponent<Image>()->sprite = "dot";
    paint();
    EXPECT_EQ(painter.drawCalls(), 3);
}

}  // namespace
}  // namespace dirtline::test
