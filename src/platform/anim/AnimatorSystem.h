#pragma once
// Steps every active, enabled Animator once per frame, after the updates and timed sequences, so
// that parameters set during the frame's updates take effect in the same frame. Animators join
// while enabled, so a frame walks only them, in the order they were enabled.
#include <vector>

#include "platform/app/Engine.h"

namespace dirtline {

class Animator;

class AnimatorSystem : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine) : _engine(engine) {}
    void onAfterUpdate() override;
    void add(Animator& animator);
    void remove(Animator& animator);

private:
    Engine& _engine;
    std::vector<Animator*> _animators;
};

}  // namespace dirtline
