#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"

namespace dirtline {

void AnimatorSystem::onAfterUpdate() {
    float deltaTime = _engine.time().deltaTime();
    for (Animator* animator : _engine.FindObjectsOfType<Animator>())
        if (animator->isActiveAndEnabled()) _engine.invoke(*animator, "animator step", [&] { animator->step(deltaTime); });
}

}  // namespace dirtline
