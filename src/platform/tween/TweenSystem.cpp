#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

namespace {

// Game time advances by sums of frame times, so a tween of a whole number of frames can end a
// hair short of its duration; this keeps it from taking one extra frame.
constexpr double timeTolerance = 1e-9;

}  // namespace

void TweenSystem::MoveAnchored(RectTransform& rect, glm::vec2 target, float duration, Ease ease) {
    Kill(rect);
    if (duration <= 0.0f) {
        rect.anchoredPosition = target;
        return;
    }
    _tweens.push_back({&rect, rect.anchoredPosition, target, _engine.time().time, duration, ease});
}

bool TweenSystem::IsTweening(const RectTransform& rect) const {
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const Tween& t) { return t.rect == &rect; });
}

void TweenSystem::Kill(const RectTransform& rect) {
    std::erase_if(_tweens, [&](const Tween& t) { return t.rect == &rect; });
}

void TweenSystem::onAfterUpdate() {
    const double now = _engine.time().time;
    std::erase_if(_tweens, [&](const Tween& t) {
        const double elapsed = now - t.startTime;
        if (elapsed + timeTolerance >= t.duration) {
            t.rect->anchoredPosition = t.to;
            return true;
        }
        const float eased = Easing::Evaluate(t.ease, static_cast<float>(elapsed / t.duration));
        t.rect->anchoredPosition = t.from + (t.to - t.from) * eased;
        return false;
    });
}

void TweenSystem::onDestroying(GameObject& object) {
    std::erase_if(_tweens, [&](const Tween& t) { return &t.rect->gameObject() == &object; });
}

void TweenSystem::onComponentDestroying(Component& component) {
    std::erase_if(_tweens, [&](const Tween& t) { return t.rect == &component; });
}

}  // namespace dirtline
