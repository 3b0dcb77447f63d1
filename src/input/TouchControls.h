#pragma once
// The container of the touch layer: shows it on a mobile device and hides it on a desktop.
// Before the first frame it hides the layer, shows it again when AutoMobileDetection is on (the
// engine answers "mobile" there, as the phone build always does) and then obeys ForcedMode.
// Showing and hiding switch the object of the container's CanvasGroup (on this object or the
// first below it) on or off, at the group's opacity from before the first frame or at 0.
#include "platform/scene/Component.h"

namespace dirtline {

class CanvasGroup;

class TouchControls : public Behaviour {
    DIRTLINE_COMPONENT(TouchControls)
public:
    enum class InputForcedMode { None = 0, Mobile = 1, Desktop = 2 };

    bool AutoMobileDetection = true;
    InputForcedMode ForcedMode = InputForcedMode::None;

    void fields(FieldVisitor& v) override {
        v("AutoMobileDetection", AutoMobileDetection);
        v("ForcedMode", ForcedMode);
    }
    void operations(OperationTable& ops) override {
        ops.add("SetMobileControlsActive", this, &TouchControls::SetMobileControlsActive);
    }

    void Start() override;
    void SetMobileControlsActive(bool state);

    bool IsMobile() const { return _isMobile; }
    float initialMobileControlsAlpha() const { return _initialMobileControlsAlpha; }

private:
    // Looked up at each use, so a group removed meanwhile is never read.
    CanvasGroup* canvasGroup() const;

    bool _isMobile = false;
    float _initialMobileControlsAlpha = 1.0f;
};

}  // namespace dirtline
