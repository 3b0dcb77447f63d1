/*
 * Changes a toggle's state and settles it with its group before its event fires. The new value is
 * stored first because the group reads it back.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace dirtline {

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) setIsOn(!_isOn);
}

// Only an active toggle in an active group follows the group's rules.
ToggleGroup* Toggle::activeGroup() const {
    if (!group || !group->isActiveAndEnabled() || !isActiveAndEnabled()) return nullptr;
    return group;
}

void Toggle::set(bool on, bool sendCallback) {
    if (_isOn == on) return;
    _isOn = on;
    if (ToggleGroup* g = activeGroup()) {
        // Turning off the last one is undone here; _isOn then differs from on, and no event fires.
        if (_isOn || (!g->allowSwitchOff && !g->AnyTogglesOn())) {
            _isOn = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    if (sendCallback && _isOn == on) onValueChanged.Invoke(_isOn);
}

}  // namespace dirtline
