/*
 * Runs a press through guarded transitions: pointer callbacks and the check in Update all go
 * through touchBegins and touchEnds, which raise the subclass's events. Duplicate callbacks for
 * one touch, such as enter and down, are harmless because the first changes the state and the
 * second is then refused. LateUpdate advances the short-lived states.
 */
#include "input/TouchPressable.h"

#include "platform/app/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"

namespace dirtline {

void TouchPressable::Awake() {
    // Captured before ResetButton, which writes _initialOpacity back to the group.
    if (CanvasGroup* group = canvasGroup())
        _initialOpacity = group->alpha;
    else
        Log::warning(std::string(typeName()) + " '" + gameObject().path() + "' has no CanvasGroup: its opacity stays as it is");
    ResetButton();
}

void TouchPressable::OnEnable() { ResetButton(); }

// Goes to Off from any state without raising the released event, even in mid-press.
void TouchPressable::ResetButton() {
    setOpacity(_initialOpacity);
    CurrentState = ButtonStates::Off;
}

void TouchPressable::Update() {
    if (CurrentState == ButtonStates::ButtonDown || CurrentState == ButtonStates::ButtonPressed) {
        UiSystem* ui = engine().system<UiSystem>();
        const PointerEventData* owner = ui ? ui->pointer(_pointerId) : nullptr;
        // Checked before the held event, so a press whose pointer is gone sends its release and no
        // further held event.
        if (!owner || !owner->pressed) touchEnds(_pointerId);
    }
    if (CurrentState == ButtonStates::ButtonPressed) raisePressed();
}

// A tap that begins and ends before this runs goes from ButtonUp to Off and never raises the held
// event.
void TouchPressable::LateUpdate() {
    if (CurrentState == ButtonStates::ButtonDown)
        CurrentState = ButtonStates::ButtonPressed;
    else if (CurrentState == ButtonStates::ButtonUp)
        CurrentState = ButtonStates::Off;
}

void TouchPressable::OnPointerDown(PointerEventData& eventData) { touchBegins(eventData.pointerId); }
void TouchPressable::OnPointerUp(PointerEventData& eventData) { touchEnds(eventData.pointerId); }

void TouchPressable::OnPointerEnter(PointerEventData& eventData) {
    if (!MouseMode && eventData.pressed) touchBegins(eventData.pointerId);
}

void TouchPressable::OnPointerExit(PointerEventData& eventData) {
    if (!MouseMode && eventData.pressed) touchEnds(eventData.pointerId);
}

void TouchPressable::touchBegins(int pointerId) {
    if (CurrentState != ButtonStates::Off) return;
    _pointerId = pointerId;
    CurrentState = ButtonStates::ButtonDown;
    setOpacity(PressedOpacity);
    raisePressedFirstTime();
}

void TouchPressable::touchEnds(int pointerId) {
    if (CurrentState != ButtonStates::ButtonDown && CurrentState != ButtonStates::ButtonPressed) return;
    if (pointerId != _pointerId) return;
    // State and opacity are settled before the event, so a listener that calls ResetButton is not
    // overwritten afterwards.
    CurrentState = ButtonStates::ButtonUp;
    setOpacity(_initialOpacity);
    raiseReleased();
}

CanvasGroup* TouchPressable::canvasGroup() const { return gameObject().GetComponent<CanvasGroup>(); }

void TouchPressable::setOpacity(float alpha) {
    if (CanvasGroup* group = canvasGroup()) group->alpha = alpha;
}

}  // namespace dirtline
