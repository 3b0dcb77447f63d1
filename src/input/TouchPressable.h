#pragma once
// What the touch button and the touch axis share: a press state machine over frames and the
// widget's opacity while pressed.
//
//   Off --touch--> ButtonDown --late in the frame--> ButtonPressed --release--> ButtonUp
//       --late in the frame--> Off
//
// A touch begins only in Off and ends only in ButtonDown or ButtonPressed, so a tap raises the
// first-time event in its frame, the held event every frame from the next one on and the
// released event once, and a new press is accepted one frame after the release. Unless
// MouseMode is set, a finger sliding onto the widget begins a touch and sliding off ends it.
// The press belongs to the pointer that began it: another finger lifting or passing by leaves
// it alone, and once that pointer is lifted anywhere (its up may go to the object it went down
// on) the press ends at the latest in the frame's update. The opacity is that of the widget's
// own CanvasGroup.
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace dirtline {

class CanvasGroup;

class TouchPressable : public Behaviour,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler {
public:
    enum class ButtonStates { Off = 0, ButtonDown = 1, ButtonPressed = 2, ButtonUp = 3 };

    float PressedOpacity = 0.5f;
    bool MouseMode = false;
    ButtonStates CurrentState = ButtonStates::Off;

    void fields(FieldVisitor& v) override {
        v("PressedOpacity", PressedOpacity);
        v("MouseMode", MouseMode);
    }
    void operations(OperationTable& ops) override { ops.add("ResetButton", this, &TouchPressable::ResetButton); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void ResetButton();
    float initialOpacity() const { return _initialOpacity; }

protected:
    virtual void raisePressedFirstTime() = 0;
    virtual void raisePressed() = 0;
    virtual void raiseReleased() = 0;

private:
    void touchBegins(int pointerId);
    void touchEnds(int pointerId);
    // Looked up at each use, so a group removed meanwhile is never read.
    CanvasGroup* canvasGroup() const;
    void setOpacity(float alpha);

    float _initialOpacity = 1.0f;
    int _pointerId = 0;  // the pointer that began the current press
};

}  // namespace dirtline
