/*
 * Turns finger positions into a limited offset from the rest position, from which both the knob's
 * place and the axis values are derived. OnDrag only stores the value; Update raises the stored
 * one each frame, so listeners hear it even when the finger is still. Every ending goes through
 * the virtual endDrag, which restores what Initialize captured, so Initialize has to run before
 * the first touch.
 */
#include "input/TouchJoystick.h"

#include <cmath>
#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

void TouchJoystick::Start() { Initialize(); }

// Each enabling captures the rest again from where the knob stands. OnDisable has ended any
// running drag by then, so a dragged position or pressed opacity is not taken for the resting one.
void TouchJoystick::OnEnable() {
    Initialize();
    setOpacity(_initialOpacity);
}

// The UI system sends no end of drag to a disabled widget: without this the knob would stay
// off its rest and the stale value would be raised again once the joystick is enabled.
void TouchJoystick::OnDisable() {
    if (_dragging) endDrag();
}

void TouchJoystick::Initialize() {
    SetNeutralPosition();
    if (!TargetCamera)
        throw std::runtime_error("TouchJoystick '" + gameObject().path() + "': a target camera must be set (TargetCamera)");
    ParentCanvasRenderMode = RenderMode::ScreenSpaceOverlay;  // the only mode the engine's canvases have
    _initialZPosition = transform().localPosition.z;
    CanvasGroup* group = canvasGroup();
    _initialOpacity = group ? group->alpha : 1.0f;
}

void TouchJoystick::SetNeutralPosition() { _neutralPosition = knobPosition(); }

void TouchJoystick::SetNeutralPosition(glm::vec3 position) { _neutralPosition = glm::vec2(position); }

float TouchJoystick::EvaluateInputValue(float v) const {
    // Without this exit a MaxRange of 0 would report full deflection for a centred axis. With
    // MaxRange 1.5, v = -0.75 gives magnitude 0.5 and returns -0.5.
    if (v == 0.0f) return 0.0f;
    float magnitude = MaxRange > 0.0f ? std::min(std::abs(v) / MaxRange, 1.0f) : 1.0f;
    return std::copysign(magnitude, v);
}

void TouchJoystick::Update() {
    if (HorizontalAxisEnabled || VerticalAxisEnabled) JoystickValue.Invoke(_joystickValue);
}

void TouchJoystick::OnPointerDown(PointerEventData& eventData) {
    // The knob follows from the first move; the engine's drag threshold would hold it still.
    eventData.useDragThreshold = false;
}

void TouchJoystick::OnPointerUp(PointerEventData& eventData) {
    // While a drag is under way OnEndDrag does this work, so only a press that never moved ends
    // here.
    if (!eventData.dragging) endDrag();
}

void TouchJoystick::OnDrag(PointerEventData& eventData) {
    _dragging = true;
    setOpacity(PressedOpacity);
    _newTargetPosition = toCanvas(eventData.position);
    glm::vec2 offset = _newTargetPosition - _neutralPosition;
    float range = std::max(MaxRange, 0.0f);
    // The offset is limited as a vector, before disabled axes are zeroed, so the reach is a
    // circle: (3, 4) with range 1.5 becomes (0.9, 1.2) and reports (0.6, 0.8). With the vertical
    // axis off the same finger still reports 0.6 horizontally.
    if (glm::length(offset) > range) offset = range > 0.0f ? glm::normalize(offset) * range : glm::vec2(0.0f);
    if (!HorizontalAxisEnabled) offset.x = 0.0f;
    if (!VerticalAxisEnabled) offset.y = 0.0f;
    _joystickValue = {EvaluateInputValue(offset.x), EvaluateInputValue(offset.y)};
    _newJoystickPosition = glm::vec3(_neutralPosition + offset, _initialZPosition);
    placeKnob(_newJoystickPosition);
}

void TouchJoystick::OnEndDrag(PointerEventData&) { endDrag(); }

void TouchJoystick::endDrag() {
    _dragging = false;
    placeKnob(glm::vec3(_neutralPosition, _initialZPosition));
    _joystickValue = glm::vec2(0.0f);
    setOpacity(_initialOpacity);
}

glm::vec2 TouchJoystick::toCanvas(glm::vec2 screenPosition) const {
    float scale = RectTransform::scaleFactorOf(gameObject());
    // At scale 2, pixel (200, 100) becomes (100, 50); a scale of 0 skips the division.
    return scale > 0.0f ? screenPosition / scale : screenPosition;
}

glm::vec2 TouchJoystick::knobPosition() const { return toCanvas(knobRect().screenPosition()); }

void TouchJoystick::placeKnob(glm::vec3 position) {
    knobRect().setScreenPosition(glm::vec2(position) * RectTransform::scaleFactorOf(gameObject()));
    transform().localPosition.z = position.z;
}

RectTransform& TouchJoystick::knobRect() const {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) throw std::runtime_error(std::string(typeName()) + " '" + gameObject().path() + "' needs a RectTransform");
    return *rt;
}

CanvasGroup* TouchJoystick::canvasGroup() const { return gameObject().GetComponent<CanvasGroup>(); }

void TouchJoystick::setOpacity(float alpha) {
    if (CanvasGroup* group = canvasGroup()) group->alpha = alpha;
}

}  // namespace dirtline
