/*
 * Layers a movable rest on the base joystick: a press places the knob and records the same point
 * as neutral, so the inherited drag measures its offset from there. The release runs the base
 * reset first and only then the optional return to the starting place.
 */
#include "input/TouchDynamicJoystick.h"

#include "platform/app/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

namespace {
constexpr const char* knobName = "DynamicJoystickKnob";
}

void TouchDynamicJoystick::Start() {
    Initialize();
    _initialPosition = glm::vec3(knobRect().anchoredPosition, transform().localPosition.z);
    _remembered = true;
    if (JoystickKnobImage) createKnob();
}

void TouchDynamicJoystick::createKnob() {
    RectTransform& own = knobRect();
    GameObject& knob = engine().CreateGameObject(knobName, &transform());
    knob.setLayer(gameObject().layer());
    // Anchored at the widget's pivot with the widget's size and pivot: the same rectangle.
    auto* rt = knob.AddComponent<RectTransform>();
    // With pivot (0.5, 0.5) both anchors sit at the widget's centre, so offset 0 and equal size
    // cover it.
    rt->anchorMin = rt->anchorMax = rt->pivot = own.pivot;
    rt->anchoredPosition = glm::vec2(0.0f);
    rt->sizeDelta = own.rect().size();
    auto* image = knob.AddComponent<Image>();
    image->sprite = JoystickKnobImage->sprite;
    image->color = JoystickKnobImage->color;
    image->raycastTarget = false;
    knob.AddComponent<CanvasGroup>();
}

GameObject* TouchDynamicJoystick::knob() const {
    Transform* child = transform().Find(knobName);
    return child ? &child->gameObject() : nullptr;
}

void TouchDynamicJoystick::OnPointerDown(PointerEventData& eventData) {
    TouchJoystick::OnPointerDown(eventData);
    _newPosition = glm::vec3(toCanvas(eventData.position), transform().localPosition.z);
    placeKnob(_newPosition);
    SetNeutralPosition(_newPosition);
}

void TouchDynamicJoystick::endDrag() {
    TouchJoystick::endDrag();
    // A drag can end before Start has run; _initialPosition would then still be zero and would
    // misplace the knob.
    if (!RestorePosition || !_remembered) return;
    knobRect().anchoredPosition = glm::vec2(_initialPosition);
    transform().localPosition.z = _initialPosition.z;
    // Neutral follows the knob back, so a repeated endDrag leaves it here.
    SetNeutralPosition();
}

}  // namespace dirtline
