/*
 * Translates touches into named messages for the InputManager's object. Start builds the names
 * once and the handlers test those names instead of the switches, so changing a switch or the
 * binding later has no effect. The pointer handlers keep _zonePressed, which Update reads to
 * repeat the held message.
 */
#include "input/TouchZone.h"

#include "input/InputManager.h"
#include "platform/app/Engine.h"

namespace dirtline {
namespace {

const char* bindingName(TouchZone::TouchZoneActions binding) {
    switch (binding) {
        case TouchZone::TouchZoneActions::Left: return "Left";
        case TouchZone::TouchZoneActions::Right: return "Right";
        case TouchZone::TouchZoneActions::Up: return "Up";
        case TouchZone::TouchZoneActions::Down: return "Down";
        case TouchZone::TouchZoneActions::MainAction: break;
    }
    return "MainAction";  // also for a number outside the enumeration in a scene file
}

}  // namespace

void TouchZone::Start() {
    std::string x = bindingName(TouchZoneBinding);
    // A Left binding gives "LeftButtonDown" here.
    _onPointerDownAction = SendDownEvent ? x + "ButtonDown" : "";
    _onPointerUpAction = SendUpEvent ? x + "ButtonUp" : "";
    _onPointerPressedAction = SendPressedEvent ? x + "ButtonPressed" : "";
}

void TouchZone::Update() {
    if (_zonePressed && !_onPointerPressedAction.empty()) send(_onPointerPressedAction);
}

void TouchZone::OnPointerDown(PointerEventData&) {
    // Set even when the down message is off, since the held message depends on it.
    _zonePressed = true;
    if (!_onPointerDownAction.empty()) send(_onPointerDownAction);
}

void TouchZone::OnPointerUp(PointerEventData&) {
    _zonePressed = false;
    if (!_onPointerUpAction.empty()) send(_onPointerUpAction);
}

void TouchZone::send(const std::string& message) {
    InputManager* mapping = InputManager::instance();
    if (!mapping) {
        // Warned once per zone, because a held touch would otherwise log every frame; the
        // missing-receiver warning below has no such limit.
        if (!_warnedNoMapping)
            Log::warning("TouchZone '" + gameObject().path() + "': the scene has no input mapping to send '" + message + "' to");
        _warnedNoMapping = true;
        return;
    }
    GameObject& target = mapping->gameObject();
    if (!target.SendMessage(message))
        Log::warning("SendMessage '" + message + "' from '" + gameObject().path() + "' has no receiver on '" + target.path() + "'");
}

}  // namespace dirtline
