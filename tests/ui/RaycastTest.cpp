// Which widget a pointer hits: drawing order, raycast switches, inactive objects, canvas groups.
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

using UiRaycast = UiTestScene;

TEST_F(UiRaycast, HitsWhatIsDrawnOnTop) {
    GameObject& back = widget("back", {0, 0}, {400, 400});
    GameObject& child = widget("child", {50, 50}, {100, 100}, &back);
    GameObject& front = widget("front", {300, 300}, {200, 200});
    EXPECT_EQ(ui.raycast({60, 60}), &child);   // a child is drawn after its parent
    EXPECT_EQ(ui.raycast({350, 350}), &front);  // a later sibling after an earlier one's whole tree
    EXPECT_EQ(ui.raycast({20, 20}), &back);
    EXPECT_EQ(ui.raycast({450, 450}), &front);
    EXPECT_EQ(ui.raycast({700, 700}), nullptr);
    EXPECT_EQ(ui.raycast({400, 10}), nullptr);  // the right edge is outside

    front.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.raycast({350, 350}), &back);
    child.GetComponent<Image>()->setEnabled(false);
    EXPECT_EQ(ui.raycast({60, 60}), &back);
    back.SetActive(false);  // takes its child along
    child.GetComponent<Image>()->setEnabled(true);
    EXPECT_EQ(ui.raycast({60, 60}), nullptr);
}

TEST_F(UiRaycast, OrdersCanvasesBySortingOrderThenCreation) {
    GameObject& low = widget("low", {0, 0}, {100, 100});
    GameObject& overlayCanvas = engine.CreateGameObject("Overlay");
    Canvas& overlay = *overlayCanvas.AddComponent<Canvas>();
    GameObject& high = widget("high", {0, 0}, {100, 100}, &overlayCanvas);
    EXPECT_EQ(ui.raycast({50, 50}), &high);  // equal orders: the later canvas
    canvas.GetComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(ui.raycast({50, 50}), &low);
    overlay.sortingOrder = 6;
    EXPECT_EQ(ui.raycast({50, 50}), &high);
    overlay.setEnabled(false);  // a disabled canvas is not drawn
    EXPECT_EQ(ui.raycast({50, 50}), &low);
}

TEST_F(UiRaycast, LetsPointersThroughGroupsThatDoNotBlock) {
    GameObject& beneath = widget("beneath", {0, 0}, {200, 200});
    GameObject& panel = widget("panel", {0, 0}, {200, 200});
    GameObject& inner = widget("inner", {0, 0}, {100, 100}, &panel);
    CanvasGroup& group = *panel.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(ui.raycast({150, 150}), &beneath);
    EXPECT_EQ(ui.raycast({50, 50}), &beneath);

    CanvasGroup& own = *inner.AddComponent<CanvasGroup>();
    EXPECT_EQ(ui.raycast({50, 50}), &beneath);  // a blocking group below does not undo its parent's
    own.ignoreParentGroups = true;
    EXPECT_EQ(ui.raycast({50, 50}), &inner);

    group.setEnabled(false);  // a disabled group has no say
    EXPECT_EQ(ui.raycast({150, 150}), &panel);
}

}  // namespace
}  // namespace dirtline::test
