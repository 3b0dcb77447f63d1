/*
 * Eases a RectTransform between listed positions as the current state of the Animator changes.
 * Start caches both components and snaps to the pose of the first state; LateUpdate compares the
 * remembered orientation and state with the present ones, sets up an ease when the state differs,
 * and advances it. _progress ties these together: at 1 the rectangle is at rest and is no longer
 * written.
 */
#include "platform/ui/UiStatePose.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectTransform.h"

namespace dirtline {

glm::vec2 UiStatePose::Pose::place(bool portrait) const {
    return portrait ? PortraitLayout::pick(portraitAnchoredPosition, anchoredPosition) : anchoredPosition;
}

bool UiStatePose::portrait() const { return Canvas::isPortrait(engine().screenSize()); }

const UiStatePose::Pose* UiStatePose::poseOf(const std::string& state) const {
    for (const Pose& p : poses)
        if (p.state == state) return &p;
    return nullptr;
}

void UiStatePose::Start() {
    _animator = gameObject().GetComponent<Animator>();
    _rect = gameObject().GetComponent<RectTransform>();
    std::string where = "UiStatePose on '" + gameObject().path() + "'";
    if (!_animator || !_rect) {
        Log::warning(where + ": needs an Animator and a RectTransform on its object; it does nothing");
        return;
    }
    for (const Pose& p : poses)
        if (std::find(_animator->states.begin(), _animator->states.end(), p.state) == _animator->states.end())
            Log::warning(where + ": '" + p.state + "' is not a state of its Animator");
    _state = _animator->currentState();
    _portrait = portrait();
    if (const Pose* p = poseOf(_state)) _rect->anchoredPosition = p->place(_portrait);
    _progress = 1.0f;
}

void UiStatePose::LateUpdate() {
    if (!_animator || !_rect) return;
    if (portrait() != _portrait) {
        _portrait = !_portrait;
        if (const Pose* p = poseOf(_state)) _rect->anchoredPosition = _to = p->place(_portrait);
        _progress = 1.0f;
    }
    if (_animator->currentState() != _state) {
        _state = _animator->currentState();
        // A state without a pose leaves _progress and _to alone, so an ease already running still
        // finishes at its earlier target.
        if (const Pose* p = poseOf(_state)) {
            // Starting from the present position keeps a change in mid-ease from jumping.
            _from = _rect->anchoredPosition;
            _to = p->place(_portrait);
            _progress = 0.0f;
        }
    }
    if (_progress >= 1.0f) return;
    // With duration 0.3 and a frame of 0.03 s, each step adds 0.1; a duration of zero or less
    // arrives at once.
    _progress = duration > 0.0f ? std::min(1.0f, _progress + engine().time().deltaTime() / duration) : 1.0f;
    float eased = _progress * _progress * (3.0f - 2.0f * _progress);
    _rect->anchoredPosition = glm::mix(_from, _to, eased);
}

}  // namespace dirtline
