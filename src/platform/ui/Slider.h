#pragma once
// A value between minValue and maxValue (either may be the larger), set from code or by pressing
// and dragging along the slider's rectangle from left (minValue) to right (maxValue). The value
// is always clamped, and rounded when wholeNumbers is set; onValueChanged fires on each change.
// It is drawn over its own graphic (the track) as a bar of fillColor up to the value and, when
// handleWidth is above 0, a handle of that width in canvas units at the value.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class Slider : public Selectable, public IDragHandler {
    DIRTLINE_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;
    Color fillColor{0.95f, 0.6f, 0.1f, 1.0f};
    Color handleColor{1.0f, 1.0f, 1.0f, 1.0f};
    float handleWidth = 0.0f;

    void fields(FieldVisitor& v) override {
        Selectable::fields(v);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        v("value", _value);
        v("onValueChanged", onValueChanged.persistentCalls);
        v("fillColor", fillColor);
        v("handleColor", handleColor);
        v("handleWidth", handleWidth);
    }
    void operations(OperationTable& ops) override { ops.add("setValue", this, &Slider::setValue); }

    // Clamped to the current range even when the range changed after the value was set.
    float value() const { return clampValue(_value); }
    void setValue(float value) { set(value, true); }
    void SetValueWithoutNotify(float value) { set(value, false); }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    float clampValue(float v) const;
    void set(float value, bool sendCallback);
    void setFromPointer(glm::vec2 screenPosition);

    float _value = 0.0f;
};

}  // namespace dirtline
