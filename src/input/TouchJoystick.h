#pragma once
// A drag joystick: the knob (this widget) follows the finger within MaxRange of its rest
// position and reports each axis as the offset over MaxRange, in [-1, 1]. Every frame in which an
// axis is enabled it raises JoystickValue, also while the knob is at rest.
//
// Positions are in the canvas's units: screen pixels divided by the root canvas's scale factor.
// Every canvas of the engine draws over the screen (no canvas renders through a camera), so a
// finger position is only rescaled, never converted to the world, and TargetCamera, which a
// joystick must have, converts nothing yet; ParentCanvasRenderMode records that. The knob is placed through its
// RectTransform.
//
// The drag starts at the first move of the finger (no drag threshold). A press that ends
// without a drag ends as a drag does, and so does a drag cut off by the joystick being disabled.
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace dirtline {

class CanvasGroup;
class RectTransform;

class TouchJoystick : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IDragHandler,
                      public IEndDragHandler {
    DIRTLINE_COMPONENT(TouchJoystick)
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    Camera* TargetCamera = nullptr;
    float PressedOpacity = 0.5f;
    bool HorizontalAxisEnabled = true;
    bool VerticalAxisEnabled = true;
    float MaxRange = 1.5f;
    UiEvent<glm::vec2> JoystickValue;
    RenderMode ParentCanvasRenderMode = RenderMode::ScreenSpaceOverlay;

    void fields(FieldVisitor& v) override {
        v("TargetCamera", TargetCamera);
        v("PressedOpacity", PressedOpacity);
        v("HorizontalAxisEnabled", HorizontalAxisEnabled);
        v("VerticalAxisEnabled", VerticalAxisEnabled);
        v("MaxRange", MaxRange);
        v("JoystickValue", JoystickValue.persistentCalls);
    }
    void operations(OperationTable& ops) override {
        ops.add("Initialize", this, &TouchJoystick::Initialize);
        ops.add("SetNeutralPosition", this, static_cast<void (TouchJoystick::*)()>(&TouchJoystick::SetNeutralPosition));
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    // Takes the rest position; then throws when TargetCamera is not set, or remembers the knob's
    // z and its opacity.
    void Initialize();
    // The knob's current position becomes its rest position.
    void SetNeutralPosition();
    void SetNeutralPosition(glm::vec3 position);
    // sign(v) * min(|v| / MaxRange, 1).
    float EvaluateInputValue(float v) const;

    glm::vec2 neutralPosition() const { return _neutralPosition; }
    glm::vec2 joystickValue() const { return _joystickValue; }
    float initialOpacity() const { return _initialOpacity; }
    // The knob's position in canvas units.
    glm::vec2 knobPosition() const;

protected:
    // A screen point in the canvas's units.
    glm::vec2 toCanvas(glm::vec2 screenPosition) const;
    // Puts the knob's pivot at the point (canvas units); z goes to its Transform.
    void placeKnob(glm::vec3 position);
    virtual void endDrag();
    // The knob's RectTransform; throws without one.
    RectTransform& knobRect() const;

private:
    // Looked up at each use, so a group removed meanwhile is never read.
    CanvasGroup* canvasGroup() const;
    void setOpacity(float alpha);

    glm::vec2 _neutralPosition{0.0f};
    glm::vec2 _joystickValue{0.0f};
    glm::vec2 _newTargetPosition{0.0f};
    glm::vec3 _newJoystickPosition{0.0f};
    float _initialZPosition = 0.0f;
    float _initialOpacity = 1.0f;
    bool _dragging = false;
};

}  // namespace dirtline
