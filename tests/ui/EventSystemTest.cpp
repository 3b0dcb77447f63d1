// The selected object: what presses do to it, the select and deselect calls, and objects that
// go inactive or away.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

// Logs each selection change and can try to select another object from inside OnSelect. The
// journal pointer must be set before the first selection, since both handlers use it unchecked.
class SelectionLog : public Selectable {
    DIRTLINE_COMPONENT(SelectionLog)
public:
    std::vector<std::string>* journal = nullptr;
    GameObject* grabOnSelect = nullptr;
    void OnSelect() override {
        journal->push_back(gameObject().name() + ":select");
        if (grabOnSelect) grabOnSelect->GetComponent<Selectable>()->Select();
    }
    void OnDeselect() override { journal->push_back(gameObject().name() + ":deselect"); }
};

class UiEventSystem : public UiTestScene {
protected:
    // Each one is a 100 by 100 pixel square, so a click 50 in from its corner hits its middle.
    SelectionLog& selectable(const std::string& name, glm::vec2 corner) {
        SelectionLog& s = widget<SelectionLog>(name, corner, {100, 100});
        s.journal = &journal;
        return s;
    }
    std::vector<std::string> journal;
};

TEST_F(UiEventSystem, PressesSelectInteractableSelectablesAndClearOtherwise) {
    SelectionLog& a = selectable("a", {0, 0});
    SelectionLog& b = selectable("b", {200, 0});
    widget("plain", {400, 0}, {100, 100});
    click({50, 50});
    click({250, 50});
    EXPECT_EQ(selected(), &b.gameObject());
    click({450, 50});  // a plain image
    EXPECT_EQ(selected(), nullptr);
    click({50, 50});
    // A press on a selectable that isn't interactable clears the selection, just as the plain
    // image did.
    a.interactable = false;
    click({50, 50});
    EXPECT_EQ(selected(), nullptr);
    // Moving from a to b logs a's deselect before b's select, so the old object is told first.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:select", "a:deselect", "b:select", "b:deselect", "a:select",
                                                 "a:deselect"}));
}

TEST_F(UiEventSystem, InactiveOrDestroyedSelectionReadsAsNone) {
    SelectionLog& a = selectable("a", {0, 0});
    a.Select();
    // Deactivating only hides the selection: the getter reads null, yet the object returns as
    // selected once it is active again, with no new Select call.
    a.gameObject().SetActive(false);
    EXPECT_EQ(selected(), nullptr);
    a.gameObject().SetActive(true);
    EXPECT_EQ(selected(), &a.gameObject());
    engine.Destroy(a.gameObject());
    EXPECT_EQ(selected(), nullptr);  // at once, before the deletion at the end of the frame
    engine.frame();
    // The raw selection is checked as well, because the getter above already read null before the
    // object was deleted.
    EXPECT_EQ(events.rawSelection(), nullptr);
    EXPECT_EQ(selected(), nullptr);
}

TEST_F(UiEventSystem, RefusesToChangeTheSelectionWhileSelecting) {
    SelectionLog& a = selectable("a", {0, 0});
    SelectionLog& b = selectable("b", {200, 0});
    // Selecting a makes its OnSelect ask for b while the first change is still under way. The
    // inner request is refused with a warning, so a stays selected and neither a:deselect nor
    // b:select is logged.
    a.grabOnSelect = &b.gameObject();
    a.Select();
    EXPECT_EQ(selected(), &a.gameObject());
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "already selecting"));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:select"}));
}

TEST_F(UiEventSystem, UsesTheFirstEnabledEventSystem) {
    EXPECT_EQ(ui.eventSystem(), &events);
    EventSystem& second = *engine.CreateGameObject("second").AddComponent<EventSystem>();
    events.setEnabled(false);
    EXPECT_EQ(ui.eventSystem(), &second);
    selectable("a", {0, 0});
    click({50, 50});
    // The fixture's selected() reads the disabled event system, so the second one is asked
    // directly.
    EXPECT_EQ(second.currentSelectedGameObject(), engine.Find("Canvas/a"));
}

}  // namespace
}  // namespace dirtline::test
