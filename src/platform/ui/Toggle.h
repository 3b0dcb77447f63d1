#pragma once
// An on/off switch. A click flips it while interactable; in a group it behaves as a radio button.
// onValueChanged carries the new value and fires only when the value actually changes; when a
// toggle of a group turns on, the others turn off (each firing its own event) before it fires.
// It is drawn as a check box at the left end of its rectangle, ticked in checkColor while on.
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class Toggle : public Selectable, public IPointerClickHandler {
    DIRTLINE_COMPONENT(Toggle)
public:
    ToggleGroup* group = nullptr;
    UiEvent<bool> onValueChanged;
    Color checkColor{0.15f, 0.5f, 0.2f, 1.0f};

    void fields(FieldVisitor& v) override {
        Selectable::fields(v);
        v("isOn", _isOn);
        v("group", group);
        v("onValueChanged", onValueChanged.persistentCalls);
        v("checkColor", checkColor);
    }
    void operations(OperationTable& ops) override { ops.add("setIsOn", this, &Toggle::setIsOn); }

    bool isOn() const { return _isOn; }
    void setIsOn(bool on) { set(on, true); }
    void SetIsOnWithoutNotify(bool on) { set(on, false); }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void set(bool on, bool sendCallback);
    ToggleGroup* activeGroup() const;

    bool _isOn = false;
};

}  // namespace dirtline
