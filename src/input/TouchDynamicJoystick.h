#pragma once
// A joystick whose rest position moves to where the finger lands: a touch puts the knob (this
// widget) and its rest there, the drag works as the joystick's, and when the drag ends the knob
// goes back to its rest and then, with RestorePosition, to the place it had before the first
// frame. With JoystickKnobImage set, a child "DynamicJoystickKnob" covering the widget shows
// that image's picture under a CanvasGroup of its own; it lets touches through to the widget.
// Scene and template files may use it; no shipped scene does yet.
#include "input/TouchJoystick.h"
#include "platform/ui/Image.h"

namespace dirtline {

class TouchDynamicJoystick : public TouchJoystick {
    DIRTLINE_COMPONENT(TouchDynamicJoystick)
public:
    Image* JoystickKnobImage = nullptr;
    bool RestorePosition = true;

    void fields(FieldVisitor& v) override {
        TouchJoystick::fields(v);
        v("JoystickKnobImage", JoystickKnobImage);
        v("RestorePosition", RestorePosition);
    }

    void Start() override;
    void OnPointerDown(PointerEventData& eventData) override;

    // The child made before the first frame, or null.
    GameObject* knob() const;

protected:
    void endDrag() override;

private:
    void createKnob();

    glm::vec3 _initialPosition{0.0f};  // anchoredPosition and z before the first frame
    glm::vec3 _newPosition{0.0f};
    bool _remembered = false;
};

}  // namespace dirtline
