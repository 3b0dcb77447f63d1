// How a text is set in its box: wrapping, and shrinking for texts that may shrink.
#include <gtest/gtest.h>

#include "platform/ui/FontAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

class TextLayoutTest : public UiTestScene {
protected:
    // The default font files may be missing on a machine, so tests that measure glyphs ask hasFace
    // first and skip themselves.
    TextLayoutTest() : font(FontAtlas::defaultRegularFile(), FontAtlas::defaultBoldFile()) {}

    // Every text asks for size 36, the number that the expected sizes 18 and 72 below are derived
    // from.
    Text& textIn(glm::vec2 size, const std::string& content, bool shrink) {
        Text& t = widget<Text>("text", {0, 0}, size);
        t.text = content;
        t.fontSize = 36;
        t.shrinkToFit = shrink;
        return t;
    }
    // Lays out in the rectangle on screen, so sizes come back in screen pixels and include the
    // canvas scale.
    TextLayout layOut(const Text& t) { return TextLayout(font, t, t.gameObject().GetComponent<RectTransform>()->screenRect()); }

    FontAtlas font;
};

TEST_F(TextLayoutTest, AShrinkingTextGetsSmallerUntilItFitsOnItsLines) {
    if (!font.hasFace(false)) GTEST_SKIP() << "no font here";
    struct Case {
        const char* what;
        std::string text;
        glm::vec2 box;
        bool shrinks;
    };
    const Case cases[] = {
        {"fits as it is", "Ann", {400, 60}, false},
        {"a long typed name", "WWWWWWWWWWWWWWWWWWWW", {500, 60}, true},
        {"words that would wrap", "Maximilian Oberhausen Junior", {300, 60}, true},
        {"too tall for its box", "OK", {400, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text& fixed = textIn(c.box, c.text, false);
        Text& shrinking = textIn(c.box, c.text, true);
        // The same text is laid out twice in equal boxes, so the shrinking flag is the only
        // difference between the two results.
        TextLayout asIs = layOut(fixed), shrunk = layOut(shrinking);
        EXPECT_EQ(asIs.pixelSize(), 36);
        EXPECT_EQ(shrunk.pixelSize() < 36, c.shrinks);
        EXPECT_EQ(shrunk.lines().size(), 1u);
        // At 18, half of 36, shrinking stops whether or not the text fits, so the box is a promise
        // only above that. The half pixel allows for rounding.
        if (shrunk.pixelSize() > 18) {
            EXPECT_LE(shrunk.blockSize().x, c.box.x + 0.5f);
            EXPECT_LE(shrunk.blockSize().y, c.box.y + 0.5f);
        }
    }
}

TEST_F(TextLayoutTest, ShrinkingStopsAtHalfTheSizeAndThenWraps) {
    if (!font.hasFace(false)) GTEST_SKIP() << "no font here";
    Text& t = textIn({120, 200}, "a very long sentence that cannot fit on one line however small it is", true);
    TextLayout layout = layOut(t);
    EXPECT_EQ(layout.pixelSize(), 18);
    // At the smallest size the sentence is still wider than 120 pixels, so it has to break.
    EXPECT_GT(layout.lines().size(), 1u);
    // The size follows the canvas scale before it shrinks.
    engine.setScreenSize({2560, 1440});
    // The screen is now twice 1280x720, so 36 becomes 72 pixels. "Ann" still fits its box, which
    // doubled with it, and nothing shrinks.
    Text& big = textIn({400, 60}, "Ann", true);
    EXPECT_EQ(layOut(big).pixelSize(), 72);
}

}  // namespace
}  // namespace dirtline::test
