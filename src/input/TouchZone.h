#pragma once
// A screen area that forwards touches to the input mapping by operation name. Before the first
// frame it names its three messages after its binding (X = "MainAction", "Left", "Right", "Up" or
// "Down"): X + "ButtonDown" when touched, X + "ButtonUp" when the touch ends and X +
// "ButtonPressed" every frame while touched, each only when its switch is on. A message calls
// the parameterless operation of that name on the input mapping's object; a name no component
// there declares is reported as a message without a receiver. The area is hit through a Graphic
// on it or below it.
// Scene and template files may use it; no shipped scene does yet.
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace dirtline {

class TouchZone : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    DIRTLINE_COMPONENT(TouchZone)
public:
    enum class TouchZoneActions { MainAction = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

    TouchZoneActions TouchZoneBinding = TouchZoneActions::MainAction;
    bool SendDownEvent = true;
    bool SendUpEvent = true;
    bool SendPressedEvent = false;

    void fields(FieldVisitor& v) override {
        v("TouchZoneBinding", TouchZoneBinding);
        v("SendDownEvent", SendDownEvent);
        v("SendUpEvent", SendUpEvent);
        v("SendPressedEvent", SendPressedEvent);
    }

    void Start() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    bool zonePressed() const { return _zonePressed; }
    const std::string& OnPointerDownAction() const { return _onPointerDownAction; }
    const std::string& OnPointerUpAction() const { return _onPointerUpAction; }
    const std::string& OnPointerPressedAction() const { return _onPointerPressedAction; }

private:
    void send(const std::string& message);

    bool _zonePressed = false;
    bool _warnedNoMapping = false;
    std::string _onPointerDownAction;
    std::string _onPointerUpAction;
    std::string _onPointerPressedAction;
};

}  // namespace dirtline
