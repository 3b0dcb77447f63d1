#pragma once
// An on-screen button that sends a value: AxisPressedFirstTime when a touch begins, AxisPressed
// with AxisValue every frame while held (from the frame after the touch), and when the touch ends
// AxisReleased, then AxisPressed with 0. The press state machine is TouchPressable's.
//
// AxisPressed carries its value to the scene's bindings too: a persistent call naming an
// operation that takes a float receives the value sent, whatever argument the scene file stored.
// Scene and template files may use it; no shipped scene does yet.
#include "input/TouchPressable.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class TouchAxis : public TouchPressable {
    DIRTLINE_COMPONENT(TouchAxis)
public:
    float AxisValue = 0.0f;
    UiEvent<> AxisPressedFirstTime;
    UiEvent<> AxisReleased;
    UiEvent<float> AxisPressed;

    void fields(FieldVisitor& v) override {
        TouchPressable::fields(v);
        v("AxisValue", AxisValue);
        v("AxisPressedFirstTime", AxisPressedFirstTime.persistentCalls);
        v("AxisReleased", AxisReleased.persistentCalls);
        v("AxisPressed", AxisPressed.persistentCalls);
    }

protected:
    void raisePressedFirstTime() override { AxisPressedFirstTime.Invoke(); }
    void raisePressed() override { sendAxis(AxisValue); }
    void raiseReleased() override {
        AxisReleased.Invoke();
        sendAxis(0.0f);
    }

private:
    void sendAxis(float value);
};

}  // namespace dirtline
