/*
 * Derives a widget's visual state from pointer counts, the event system's selection and whether
 * interaction is allowed. The pointer handlers only keep the counts; currentSelectionState()
 * combines everything when asked.
 */
#include "platform/ui/Selectable.h"

#include "platform/app/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::allowsInteraction(gameObject()); }

void Selectable::Select() {
    UiSystem* ui = engine().system<UiSystem>();
    // Without a UI system or event system the request is dropped.
    if (EventSystem* events = ui ? ui->eventSystem() : nullptr) events->SetSelectedGameObject(&gameObject());
}

bool Selectable::isSelected() const {
    UiSystem* ui = engine().system<UiSystem>();
    EventSystem* events = ui ? ui->eventSystem() : nullptr;
    return events && events->currentSelectedGameObject() == &gameObject();
}

// The first match wins: a pressed widget that is also selected reads as Pressed, and a selected
// one under a pointer as Selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointersDown > 0) return SelectionState::Pressed;
    if (isSelected()) return SelectionState::Selected;
    if (_pointersInside > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) { ++_pointersDown; }

void Selectable::OnPointerUp(PointerEventData&) {
    // An up may follow a reset by OnDisable(), so the count must not drop below zero.
    if (_pointersDown > 0) --_pointersDown;
}

void Selectable::OnPointerEnter(PointerEventData&) { ++_pointersInside; }

void Selectable::OnPointerExit(PointerEventData&) {
    if (_pointersInside > 0) --_pointersInside;
}

// Pointers that leave while the widget is off never report it, so the counts start afresh.
void Selectable::OnDisable() {
    _pointersDown = 0;
    _pointersInside = 0;
}

}  // namespace dirtline
