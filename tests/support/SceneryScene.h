#pragma once
// A scene for the trackside actors: the vehicle scene's engine and cars, run at 64 frames a
// second so that every frame time (1/64 s) and every sum of them is exact and the waits can be
// checked to the frame.
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "frontend/GameComponents.h"
#include "support/VehicleScene.h"

namespace dirtline::test {

class SceneryScene : public VehicleScene {
protected:
    static constexpr double dt = 1.0 / 64.0;
    static constexpr double eps = 1e-9;

    SceneryScene() : VehicleScene("scenery") {
        engine->time().targetFrameRate = 64;
        Random::seed(8101);
    }

    double now() const { return engine->time().time; }

    // An animator with the given states (the first is the default) and parameters.
    static void setUpAnimator(Animator& a, std::vector<std::string> states, std::vector<Animator::Parameter> params) {
        a.states = std::move(states);
        a.parameters = std::move(params);
    }
};

}  // namespace dirtline::test
