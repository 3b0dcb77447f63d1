// Toggles alone and as radio buttons in a group: clicks, the switch-off rule and the order of
// value-changed events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "support/UiTestScene.h"

namespace dirtline::test {
namespace {

// All toggles of a test write to one list, which makes the order of events across different
// toggles visible.
class UiToggle : public UiTestScene {
protected:
    // Makes a 50 pixel square with its lower left corner at (x, 100), so a click at (x + 10, 110)
    // hits it.
    Toggle& toggle(const std::string& name, float x, ToggleGroup* group = nullptr, bool on = false) {
        Toggle& t = widget<Toggle>(name, {x, 100}, {50, 50});
        t.group = group;
        // Set silently and before the listener is added, so the starting state leaves no entry in
        // changes. The group is assigned first.
        t.SetIsOnWithoutNotify(on);
        t.onValueChanged.AddListener([this, name](bool v) { changes.push_back(name + (v ? ":on" : ":off")); });
        return t;
    }
    std::vector<std::string> changes;
};

TEST_F(UiToggle, ClickFlipsAndEventsFollowRealChanges) {
    Toggle& t = toggle("t", 100);
    click({110, 110});
    click({110, 110});
    // Off to on and back, with one event for each flip.
    EXPECT_EQ(changes, (std::vector<std::string>{"t:on", "t:off"}));
    EXPECT_FALSE(t.isOn());

    changes.clear();
    t.setIsOn(false);  // unchanged
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.isOn());
    t.interactable = false;
    click({110, 110});
    EXPECT_TRUE(t.isOn());
    // Three things must stay silent here: setting the value it already has, setting it without
    // notifying, and a click on a toggle that is not interactable.
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiToggle, GroupTurnsTheOthersOffBeforeTheNewOneReports) {
    ToggleGroup& group = *engine.CreateGameObject("group").AddComponent<ToggleGroup>();
    Toggle& a = toggle("a", 100, &group, true);
    Toggle& b = toggle("b", 200, &group);
    Toggle& c = toggle("c", 300, &group);
    Toggle& outsider = toggle("outsider", 400, nullptr, true);
    click({210, 110});
    // The old toggle reports before the new one, so a listener of b never finds a still on. Toggle
    // c was already off and reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"a:off", "b:on"}));
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(c.isOn());
    // Without a group it is no rival of the others and keeps its state.
    EXPECT_TRUE(outsider.isOn());

    changes.clear();
    c.setIsOn(true);
    // Setting the value in code follows the same rule and order as a click.
    EXPECT_EQ(changes, (std::vector<std::string>{"b:off", "c:on"}));
}

TEST_F(UiToggle, LastToggleOnStaysOnUnlessTheGroupAllowsSwitchOff) {
    ToggleGroup& group = *engine.CreateGameObject("group").AddComponent<ToggleGroup>();
    Toggle& a = toggle("a", 100, &group, true);
    toggle("b", 200, &group);
    // The only toggle that is on is clicked, then switched off in code. The group refuses both,
    // and no event is sent for a change that did not happen.
    click({110, 110});
    a.setIsOn(false);
    EXPECT_TRUE(a.isOn());
    EXPECT_TRUE(changes.empty());

    group.allowSwitchOff = true;
    click({110, 110});
    EXPECT_FALSE(a.isOn());
    // With switching off allowed, the group may be left with no toggle on at all.
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"a:off"}));
}

TEST_F(UiToggle, InactiveGroupHasNoSay) {
    GameObject& holder = engine.CreateGameObject("group");
    ToggleGroup& group = *holder.AddComponent<ToggleGroup>();
    Toggle& a = toggle("a", 100, &group, true);
    Toggle& b = toggle("b", 200, &group);
    // From here on the toggles still point to the group, but its object is inactive.
    holder.SetActive(false);
    b.setIsOn(true);
    a.setIsOn(false);
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    // A toggle on an inactive object is no member either.
    holder.SetActive(true);
    a.gameObject().SetActive(false);
    a.SetIsOnWithoutNotify(true);
    // Only b is listed: the group of a is still set and a is on, but its object is inactive.
    EXPECT_EQ(group.toggles(), (std::vector<Toggle*>{&b}));
}

}  // namespace
}  // namespace dirtline::test
