#pragma once
// Runs its onClick actions when clicked (pressed and released over it) while interactable.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class Button : public Selectable, public IPointerClickHandler {
    DIRTLINE_COMPONENT(Button)
public:
    UiEvent<> onClick;

    void fields(FieldVisitor& v) override {
        Selectable::fields(v);
        v("onClick", onClick.persistentCalls);
    }
    void operations(OperationTable& ops) override { ops.add("Press", this, &Button::Press); }

    // Clicks it from code: the actions run only when it is active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace dirtline
