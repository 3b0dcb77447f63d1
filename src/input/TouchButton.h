#pragma once
// An on-screen press button: ButtonPressedFirstTime when a touch begins, ButtonPressed every
// frame while held (from the frame after the touch), ButtonReleased when it ends. The press
// state machine is TouchPressable's.
#include "input/TouchPressable.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class TouchButton : public TouchPressable {
    DIRTLINE_COMPONENT(TouchButton)
public:
    UiEvent<> ButtonPressedFirstTime;
    UiEvent<> ButtonReleased;
    UiEvent<> ButtonPressed;

    void fields(FieldVisitor& v) override {
        TouchPressable::fields(v);
        v("ButtonPressedFirstTime", ButtonPressedFirstTime.persistentCalls);
        v("ButtonReleased", ButtonReleased.persistentCalls);
        v("ButtonPressed", ButtonPressed.persistentCalls);
    }

protected:
    void raisePressedFirstTime() override { ButtonPressedFirstTime.Invoke(); }
    void raisePressed() override { ButtonPressed.Invoke(); }
    void raiseReleased() override { ButtonReleased.Invoke(); }
};

}  // namespace dirtline
