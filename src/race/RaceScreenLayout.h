#pragma once
// Fits the race screen to the screen's shape. Wide screens (phones held sideways, desktops) keep
// the canvas's layout, scaled by the height. On narrow ones (square windows, phones held upright)
// the canvas is laid out on a square reference instead, scaled by the shorter side, and the
// right thumb's buttons move so that the touch controls share the bottom edge without
// overlapping: brake and gas side by side in the corner, the boost above the gas.
#include "platform/scene/Component.h"

namespace dirtline {

class Canvas;
class RectTransform;

class RaceScreenLayout : public Behaviour {
    DIRTLINE_COMPONENT(RaceScreenLayout)
public:
    RectTransform* Brake = nullptr;
    RectTransform* Accelerate = nullptr;
    RectTransform* Boost = nullptr;
    float NarrowBelowAspect = 1.25f;         // width ÷ height under which the screen counts as narrow
    glm::vec2 NarrowReference{720.0f, 720.0f};
    glm::vec2 NarrowBrakePosition{-194.0f, 24.0f};
    glm::vec2 NarrowAcceleratePosition{-24.0f, 24.0f};
    glm::vec2 NarrowBoostPosition{-24.0f, 200.0f};

    void fields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    // Also while paused: a phone turned during a pause gets its layout at once.
    void Update() override { apply(); }

    bool narrow() const { return _narrow; }

private:
    void apply();

    Canvas* _canvas = nullptr;
    glm::vec2 _wideReference{1280.0f, 720.0f};
    float _wideMatch = 1.0f;
    glm::vec2 _wideBrake{0.0f}, _wideAccelerate{0.0f}, _wideBoost{0.0f};
    bool _narrow = false;
    bool _known = false;
};

}  // namespace dirtline
