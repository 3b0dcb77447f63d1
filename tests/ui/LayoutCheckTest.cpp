// The layout checker that the screen tests rely on: each kind of fault on a tiny screen is found,
// and a sound screen has none.
#include <gtest/gtest.h>

#include <functional>

#include "support/LayoutCheck.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Text.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

class LayoutCheckTest : public UiTestScene {
public:
    using UiTestScene::widget;

    // A 1280x720 screen: the safe rim is 38 px at the sides and 22 px at top and bottom, and a
    // control is at least 50 px across.
    Button& button(const std::string& name, glm::vec2 corner, glm::vec2 size = {120, 80}) {
        return widget<Button>(name, corner, size);
    }
    std::vector<std::string> faults() { return layoutFaults(engine, {}); }
    static bool mentions(const std::vector<std::string>& faults, const std::string& words) {
        for (const std::string& f : faults)
            if (f.find(words) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LayoutCheckTest, FindsEachKindOfFault) {
    struct Case {
        const char* what;
        std::function<void(LayoutCheckTest&)> build;
        const char* fault;
    };
    const Case cases[] = {
        {"overlapping controls",
         [](LayoutCheckTest& t) {
             t.button("A", {100, 100});
             t.button("B", {180, 120});
         },
         "Canvas/A overlaps Canvas/B"},
        {"a control in the rim", [](LayoutCheckTest& t) { t.button("A", {20, 300}); }, "Canvas/A is in the unsafe rim"},
        {"a control too small", [](LayoutCheckTest& t) { t.button("A", {300, 300}, {120, 40}); }, "Canvas/A is too small"},
        {"an image cut by the edge", [](LayoutCheckTest& t) { t.widget("A", {1200, 300}, {200, 50}); }, "Canvas/A leaves the screen"},
        {"text spilling out",
         [](LayoutCheckTest& t) {
             Text& text = t.widget<Text>("A", {300, 300}, {60, 30});
             text.text = "ENGINE UPGRADES";
         },
         "Canvas/A spills out of its box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Transform* child : canvas.transform().children()) engine.Destroy(child->gameObject());
        engine.frame();
        c.build(*this);
        std::vector<std::string> found = faults();
        EXPECT_TRUE(mentions(found, c.fault)) << testing::PrintToString(found);
    }
}

// A label and its count side by side: what counts is where the letters are drawn (boxes are
// usually wider), so a count set right after the label's last letter touches it, a count a
// space further does not, and neither does a value set from the far end of a box it shares.
TEST_F(LayoutCheckTest, TextsOnOneLineKeepMostOfASpaceBetweenTheirLetters) {
    FontAtlas font(FontAtlas::defaultRegularFile(), FontAtlas::defaultBoldFile());
    const float labelEnd = 300.0f + font.lineWidth("SUSPENSION", true, 22);
    struct Case {
        const char* what;
        float countAt;  // left edge of the count's box
        const char* countAlignment;
        bool fault;
    };
    const Case cases[] = {
        {"count right after the label's letters", labelEnd + 2, "MiddleLeft", true},
        {"count over the label's end", labelEnd - 10, "MiddleLeft", true},
        {"count a space after", labelEnd + 8, "MiddleLeft", false},
        {"count at the far end of a box over the label", 300, "MiddleRight", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Transform* child : canvas.transform().children()) engine.Destroy(child->gameObject());
        engine.frame();
        Text& label = *area("Label", {300, 300}, {200, 32}).AddComponent<Text>();
        label.text = "SUSPENSION";
        label.fontSize = 22;
        label.bold = true;
        label.alignment = "MiddleLeft";
        Text& count = *area("Count", {c.countAt, 300}, {labelEnd + 80 - c.countAt, 32}).AddComponent<Text>();
        count.text = "0/10";
        count.fontSize = 20;
        count.alignment = c.countAlignment;
        std::vector<std::string> found = faults();
        EXPECT_EQ(mentions(found, "Canvas/Label runs into Canvas/Count"), c.fault) << testing::PrintToString(found);
    }

    // One text above the other touches nothing while their lines do not overlap.
    for (Transform* child : canvas.transform().children()) engine.Destroy(child->gameObject());
    engine.frame();
    for (float y : {300.0f, 268.0f}) {
        Text& line = *area("Line" + std::to_string(int(y)), {300, y}, {300, 32}).AddComponent<Text>();
        line.text = "more drive and top speed";
        line.fontSize = 22;
    }
    EXPECT_TRUE(faults().empty()) << testing::PrintToString(faults());
}

TEST_F(LayoutCheckTest, ControlsUnderAModalPanelOrAFadedGroupAreOutOfReach) {
    button("A", {100, 100});
    button("B", {180, 120});
    EXPECT_FALSE(faults().empty());
    // A dialog drawn over both: only what is on it counts.
    widget("Dialog", {0, 0}, {1280, 720});
    EXPECT_TRUE(faults().empty()) << testing::PrintToString(faults());

    engine.Destroy(*engine.Find("Canvas/Dialog"));
    engine.frame();
    GameObject& faded = area("Faded", {0, 0}, {1280, 720});
    faded.AddComponent<CanvasGroup>()->alpha = 0.0f;
    button("C", {120, 110}).gameObject().transform().SetParent(&faded.transform(), false);
    button("D", {400, 400});
    std::vector<std::string> found = faults();
    EXPECT_TRUE(mentions(found, "Canvas/A overlaps Canvas/B"));
    EXPECT_FALSE(mentions(found, "Canvas/Faded/C")) << testing::PrintToString(found);
}

}  // namespace
}  // namespace dirtline::test
