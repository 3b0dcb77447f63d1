// The layout checker that the screen tests rely on: each kind of fault on a tiny screen is found,
// and a sound screen has none.
#include <gtest/gtest.h>

#include <functional>

#include "support/LayoutCheck.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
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
