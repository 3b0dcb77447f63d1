#pragma once
// Steps every active, enabled Animator once per frame, after the updates and timed sequences, so
// that parameters set during the frame's updates take effect in the same frame.
#include "platform/app/Engine.h"

namespace dirtline {

class AnimatorSystem : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine) : _engine(engine) {}
    void onAfterUpdate() override;

private:
    Engine& _engine;
};

}  // namespace dirtline
