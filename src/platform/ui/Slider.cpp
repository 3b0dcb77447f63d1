#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

float Slider::clampValue(float v) const {
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    v = std::clamp(v, low, high);
    if (!wholeNumbers) return v;
    // The nearest whole number inside the range; a range holding none keeps the clamped value.
    float whole = std::round(v);
    if (whole < low) whole = std::ceil(low);
    if (whole > high) whole = std::floor(high);
    return whole >= low && whole <= high ? whole : v;
}

void Slider::set(float v, bool sendCallback) {
    if (std::isnan(v)) return;
    float old = value();
    _value = clampValue(v);
    if (sendCallback && _value != old) onValueChanged.Invoke(_value);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::setFromPointer(glm::vec2 screenPosition) {
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->screenRect();
    if (r.width() <= 0.0f) return;
    setNormalizedValue((screenPosition.x - r.min.x) / r.width());
}

// A press on the track jumps there, and the drag follows from the first move on.
void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    eventData.useDragThreshold = false;
    setFromPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) setFromPointer(eventData.position);
}

}  // namespace dirtline
