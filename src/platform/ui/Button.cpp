/*
 * Pointer clicks and calls from code pass the same usability check.
 */
#include "platform/ui/Button.h"

namespace dirtline {

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace dirtline
