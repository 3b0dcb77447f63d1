// Pointer events as handlers receive them: several pointers at once, the drag threshold, enter
// and exit through the hierarchy, and which object each kind of event goes to.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

using Journal = std::vector<std::string>;

// Base of the logs below. Each event becomes one "name:event:pointer" string, such as "A:Down:0".
// All logs of a test write to the same journal, so it shows the order of events across objects
// too. The pointer must be set before the first event, because record uses it unchecked.
class Recording : public Behaviour {
public:
    Journal* journal = nullptr;

protected:
    void record(const char* what, const PointerEventData& e) {
        journal->push_back(gameObject().name() + ":" + what + ":" + std::to_string(e.pointerId));
    }
};

// Takes all eight kinds of event, so an object carrying it passes none of them on to its
// ancestors. The narrower logs below take only some kinds and leave the others to be handled
// further up.
class PointerLog : public Recording,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    DIRTLINE_COMPONENT(PointerLog)
public:
    void OnPointerEnter(PointerEventData& e) override { record("Enter", e); }
    void OnPointerExit(PointerEventData& e) override { record("Exit", e); }
    void OnPointerDown(PointerEventData& e) override { record("Down", e); }
    void OnPointerUp(PointerEventData& e) override { record("Up", e); }
    void OnPointerClick(PointerEventData& e) override { record("Click", e); }
    void OnBeginDrag(PointerEventData& e) override { record("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { record("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { record("EndDrag", e); }
};

class PressLog : public Recording, public IPointerDownHandler, public IPointerUpHandler {
    DIRTLINE_COMPONENT(PressLog)
public:
    void OnPointerDown(PointerEventData& e) override { record("Down", e); }
    void OnPointerUp(PointerEventData& e) override { record("Up", e); }
};

class ClickLog : public Recording, public IPointerClickHandler {
    DIRTLINE_COMPONENT(ClickLog)
public:
    void OnPointerClick(PointerEventData& e) override { record("Click", e); }
};

// Has no press or click handler, so presses on an object with only this log are not recorded by
// it.
class DragLog : public Recording, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    DIRTLINE_COMPONENT(DragLog)
public:
    void OnBeginDrag(PointerEventData& e) override { record("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { record("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { record("EndDrag", e); }
};

class UiPointer : public UiTestScene {
protected:
    // Creates a widget that writes to the shared journal. The log type decides which kinds of
    // event stop at it. The object is returned so that a test can nest others in it or add a
    // second log.
    template <class Log = PointerLog>
    GameObject& logged(const std::string& name, glm::vec2 corner, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& o = widget(name, corner, size, parent);
        o.AddComponent<Log>()->journal = &journal;
        return o;
    }
    Journal journal;
};

TEST_F(UiPointer, FollowsTwoTouchesAtOnce) {
    logged("A", {0, 0}, {200, 200});
    logged("B", {400, 0}, {200, 200});
    // All seven inputs are queued before one frame runs. They must be handled one by one in queue
    // order, without merging the moves of a pointer or mixing up the two touches.
    ui.queuePointerDown(0, {50, 50});
    ui.queuePointerDown(1, {450, 50});
    ui.queuePointerMove(0, {55, 50});   // 5 px: no drag yet
    ui.queuePointerMove(1, {470, 50});  // 20 px
    ui.queuePointerMove(0, {70, 50});
    ui.queuePointerUp(1, {470, 50});
    ui.queuePointerUp(0, {300, 50});    // released off A
    engine.frame();
    // Touch 1 is released over B, the object it pressed and dragged, so it still clicks. Touch 0
    // ends at x 300, outside A: A gets Exit but goes on receiving the drag and the Up, with no
    // Click. Its first move of 5 px leaves no entry, and its drag begins at 20 px.
    EXPECT_EQ(journal, (Journal{"A:Enter:0", "A:Down:0", "B:Enter:1", "B:Down:1", "B:BeginDrag:1", "B:Drag:1",
                                "A:BeginDrag:0", "A:Drag:0", "B:Up:1", "B:Click:1", "B:EndDrag:1", "B:Exit:1",
                                "A:Exit:0", "A:Drag:0", "A:Up:0", "A:EndDrag:0"}));
    EXPECT_EQ(ui.pointer(0), nullptr);  // touches end with their up
    EXPECT_EQ(ui.pointer(1), nullptr);
}

TEST_F(UiPointer, StartsADragAtTheThresholdAndKeepsTheMouseHovering) {
    logged("A", {0, 0}, {200, 200});
    ui.queuePointerMove(-1, {100, 100});
    ui.queuePointerDown(-1, {100, 100});
    // The distance is measured in a straight line: 6 and 8 px give exactly 10, which already
    // starts the drag.
    ui.queuePointerMove(-1, {106, 108});  // 10 px from the press, not 9.99
    engine.frame();
    EXPECT_EQ(journal, (Journal{"A:Enter:-1", "A:Down:-1", "A:BeginDrag:-1", "A:Drag:-1"}));
    ASSERT_NE(ui.pointer(-1), nullptr);
    EXPECT_TRUE(ui.pointer(-1)->dragging);
    EXPECT_EQ(ui.pointer(-1)->pressPosition, glm::vec2(100, 100));
    // The delta covers the latest move only, while pressPosition stays where the press began.
    EXPECT_EQ(ui.pointer(-1)->delta, glm::vec2(6, 8));

    journal.clear();
    ui.queuePointerDown(-1, {100, 100});  // a press while pressed releases first
    // This ends at 6 and 7 px from the new press, about 9.2 px and so below the threshold. The
    // second press therefore gives a Click and no drag events.
    ui.queuePointerMove(-1, {106, 107});
    ui.queuePointerUp(-1, {106, 107});
    engine.frame();
    EXPECT_EQ(journal, (Journal{"A:Up:-1", "A:Click:-1", "A:EndDrag:-1", "A:Down:-1", "A:Up:-1", "A:Click:-1"}));
    ASSERT_NE(ui.pointer(-1), nullptr);  // the mouse stays, still over A
    EXPECT_EQ(ui.pointer(-1)->pointerEnter, ui.raycast({106, 107}));
}

TEST_F(UiPointer, EntersAndExitsEachObjectOfTheHierarchyOnce) {
    GameObject& panel = logged("P", {0, 0}, {400, 200});
    logged("C1", {0, 0}, {100, 100}, &panel);
    logged("C2", {200, 0}, {100, 100}, &panel);
    // The points hit C1, then C2, then bare panel, then nothing. P is entered once with C1 and
    // stays entered while the pointer is over either child or the panel itself, so it exits only
    // at the last point. Within one move the child's Enter comes before its parent's.
    for (glm::vec2 p : {glm::vec2(50, 50), glm::vec2(250, 50), glm::vec2(350, 150), glm::vec2(600, 150)})
        ui.queuePointerMove(-1, p);
    engine.frame();
    EXPECT_EQ(journal, (Journal{"C1:Enter:-1", "P:Enter:-1", "C1:Exit:-1", "C2:Enter:-1", "C2:Exit:-1", "P:Exit:-1"}));
}

TEST_F(UiPointer, EachKindGoesToItsOwnNearestHandler) {
    // Builds a list that takes drags, a row in it that takes presses and clicks, and an icon in
    // the row that takes nothing. The icon is what the pointer hits, so each kind of event has to
    // climb from there to the first object that handles it.
    GameObject& list = logged<DragLog>("list", {0, 0}, {400, 400});
    GameObject& row = logged<PressLog>("row", {0, 0}, {400, 100}, &list);
    row.AddComponent<ClickLog>()->journal = &journal;
    GameObject& icon = widget("icon", {10, 10}, {20, 20}, &row);
    EXPECT_EQ(ui.raycast({15, 15}), &icon);
    click({15, 15});
    EXPECT_EQ(journal, (Journal{"row:Down:-1", "row:Up:-1", "row:Click:-1"}));

    // Dragging the list ends the row's press and its chance of a click.
    journal.clear();
    ui.queuePointerDown(-1, {15, 15});
    // The pointer moves 45 px down, off the icon but still over the row. The list takes the drag,
    // so the row gets its Up between BeginDrag and the first Drag, and no Click follows at the
    // release.
    ui.queuePointerMove(-1, {15, 60});
    ui.queuePointerUp(-1, {15, 60});
    engine.frame();
    EXPECT_EQ(journal, (Journal{"row:Down:-1", "list:BeginDrag:-1", "row:Up:-1", "list:Drag:-1", "list:EndDrag:-1"}));
}

TEST_F(UiPointer, SkipsHandlersThatAreOffAndForgetsDestroyedObjects) {
    GameObject& a = logged("A", {0, 0}, {200, 200});
    // Despite its name this child is drawn over A and is what the pointer hits at {20, 20}. With
    // its log switched off, the Enter is recorded by A alone.
    logged("under", {0, 0}, {50, 50}, &a).GetComponent<PointerLog>()->setEnabled(false);
    ui.queuePointerMove(-1, {20, 20});
    engine.frame();
    EXPECT_EQ(journal, (Journal{"A:Enter:-1"}));

    ui.queuePointerDown(-1, {20, 20});
    engine.frame();
    engine.Destroy(a);
    engine.frame();  // deleted at the end of this frame while pressed and hovered
    // Clears what the press recorded, so that any later entry must come from input handled after
    // the deletion. The move and the release still refer to a press on an object that is gone, and
    // they must reach nobody.
    journal.clear();
    ui.queuePointerMove(-1, {30, 30});
    ui.queuePointerUp(-1, {30, 30});
    engine.frame();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace dirtline::test
