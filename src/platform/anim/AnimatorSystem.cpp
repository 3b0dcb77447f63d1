/*
 * Keeps the list of enabled animators and steps them through the engine's invoke.
 */
#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"

#include <algorithm>

namespace dirtline {

void AnimatorSystem::onAfterUpdate() {
    float deltaTime = _engine.time().deltaTime();
    // A step may enable or disable animators: walk a copy.
    std::vector<Animator*> animators = _animators;
    // An earlier step may have removed this animator, so the live list is searched before the
    // pointer is followed.
    for (Animator* animator : animators)
        if (std::find(_animators.begin(), _animators.end(), animator) != _animators.end() &&
            animator->isActiveAndEnabled() && !animator->gameObject().markedForDestroy())
            _engine.invoke(*animator, "animator step", [&] { animator->step(deltaTime); });
}

void AnimatorSystem::add(Animator& animator) {
    // A second entry would step the animator twice in one frame.
    if (std::find(_animators.begin(), _animators.end(), &animator) == _animators.end()) _animators.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) { std::erase(_animators, &animator); }

}  // namespace dirtline
