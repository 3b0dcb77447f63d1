#pragma once
// Moves UI rectangles over time: a tween takes a RectTransform's anchored position from where it
// is when the tween starts to a target point over a duration along an easing curve. Tweens are
// advanced after the frame's updates and timed sequences, by game time, so headless runs repeat
// exactly. A tween started during a frame shows its start position in that frame and lands
// exactly on its target in the first frame at least `duration` later; until then it is running.
//
// One tween per rectangle: starting another on a rectangle that is moving replaces the first
// from wherever it got to. A rectangle that is destroyed takes its tween with it.
#include <cstdint>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/tween/Easing.h"

namespace dirtline {

class RectTransform;

class TweenSystem : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine) : _engine(engine) {}

    // A duration of 0 or less puts the rectangle on the target at once and starts nothing.
    void MoveAnchored(RectTransform& rect, glm::vec2 target, float duration, Ease ease);
    // Whether any tween of the application is running.
    bool IsTweening() const { return !_tweens.empty(); }
    bool IsTweening(const RectTransform& rect) const;
    // Stops the rectangle's tween where it is.
    void Kill(const RectTransform& rect);

    void onAfterUpdate() override;
    void onDestroying(GameObject& object) override;
    void onComponentDestroying(Component& component) override;

private:
    struct Tween {
        RectTransform* rect;
        glm::vec2 from;
        glm::vec2 to;
        double startTime;
        float duration;
        Ease ease;
    };

    Engine& _engine;
    std::vector<Tween> _tweens;
};

}  // namespace dirtline
