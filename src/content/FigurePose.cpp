/*
 * Turns a figure's two arms in every LateUpdate to an angle chosen from its animator. Start finds
 * the animator and fixes the figure's phase, raised() asks the animator afresh each time, and
 * LateUpdate overwrites both arms' local rotations, so no other turn given to them lasts.
 */
#include "content/FigurePose.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

void FigurePose::fields(FieldVisitor& v) {
    v("leftArm", leftArm);
    v("rightArm", rightArm);
    v("raisedStates", raisedStates);
    v("raisedParameter", raisedParameter);
    v("restAngle", restAngle);
    v("raisedAngle", raisedAngle);
    v("swing", swing);
    v("wavesPerSecond", wavesPerSecond);
}

void FigurePose::Start() {
    _animator = gameObject().GetComponent<Animator>();
    const glm::vec3 p = transform().position();
    // A fraction of one wave, from 0 up to 1: a figure at x = 10, z = 0 starts 0.7 of a wave ahead
    // (3.7 mod 1).
    _phase = std::fmod(std::abs(p.x * 0.37f + p.z * 0.61f), 1.0f);
}

bool FigurePose::raised() const {
    if (!_animator) return false;
    if (std::find(raisedStates.begin(), raisedStates.end(), _animator->currentState()) != raisedStates.end()) return true;
    return !raisedParameter.empty() && _animator->GetInteger(raisedParameter) != 0;
}

void FigurePose::LateUpdate() {
    float angle = restAngle;
    if (raised()) {
        const float t = static_cast<float>(engine().time().time);
        // With the default fields the arm swings between 125 and 175 degrees.
        angle = raisedAngle + swing * std::sin(glm::two_pi<float>() * (wavesPerSecond * t + _phase));
    }
    // A turn about +z swings a hanging arm's hand toward +x: the right arm turns positive, the left negative.
    if (rightArm) rightArm->transform().localRotation = eulerDegrees({0, 0, angle});
    if (leftArm) leftArm->transform().localRotation = eulerDegrees({0, 0, -angle});
}

}  // namespace dirtline
