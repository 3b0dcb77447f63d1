/*
 * Searches the engine's toggles for members on each query and switches them off through their own
 * setters, which can call back into this group.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/app/Engine.h"
#include "platform/ui/Toggle.h"

namespace dirtline {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> members;
    for (Toggle* t : engine().FindObjectsOfType<Toggle>())
        if (t->group == this && t->isActiveAndEnabled()) members.push_back(t);
    return members;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool oldAllow = allowSwitchOff;
    // Otherwise Toggle::set would turn the last one back on.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback)
            t->setIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = oldAllow;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    for (Toggle* t : toggles()) {
        // The new toggle is already on, so the others may go off even without allowSwitchOff.
        if (t == &toggle || !t->isOn()) continue;
        if (sendCallback)
            t->setIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

}  // namespace dirtline
