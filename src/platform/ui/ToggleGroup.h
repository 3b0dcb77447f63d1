#pragma once
// Makes its toggles a set of radio buttons: turning one on turns the others off. Without
// allowSwitchOff the last toggle that is on cannot be turned off. Its members are the active,
// enabled toggles whose group field names it, found when needed, so a toggle joins or leaves by
// that field alone. The group does not force a toggle on at start: the scene's states stand.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Toggle;

class ToggleGroup : public Behaviour {
    DIRTLINE_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    void fields(FieldVisitor& v) override { v("allowSwitchOff", allowSwitchOff); }

    std::vector<Toggle*> toggles() const;
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);

    // Called by a toggle of the group that has just turned on.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback);
};

}  // namespace dirtline
