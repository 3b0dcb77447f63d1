/*
 * Start decides visibility through successive calls of which the last one wins, so ForcedMode
 * overrides detection.
 */
#include "input/TouchControls.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace dirtline {

CanvasGroup* TouchControls::canvasGroup() const { return gameObject().GetComponentInChildren<CanvasGroup>(true); }

void TouchControls::Start() {
    // Read before anything is hidden, because hiding writes 0 into the same alpha.
    if (CanvasGroup* group = canvasGroup()) _initialMobileControlsAlpha = group->alpha;
    SetMobileControlsActive(false);
    _isMobile = false;
    if (AutoMobileDetection) {
        SetMobileControlsActive(true);
        _isMobile = true;
    }
    if (ForcedMode == InputForcedMode::Mobile) {
        SetMobileControlsActive(true);
        _isMobile = true;
    } else if (ForcedMode == InputForcedMode::Desktop) {
        SetMobileControlsActive(false);
        _isMobile = false;
    }
}

// Without a group this does nothing, yet Start still sets _isMobile, so the flag follows the
// settings alone.
void TouchControls::SetMobileControlsActive(bool state) {
    CanvasGroup* group = canvasGroup();
    if (!group) return;
    group->gameObject().SetActive(state);
    group->alpha = state ? _initialMobileControlsAlpha : 0.0f;
}

}  // namespace dirtline
