#pragma once
// Makes a trackside figure's animator state visible: its arms (separate objects turning at the
// shoulder, hanging along their -y at rest) hang by its sides, or go up and wave while the
// animator is in one of `raisedStates` or its int parameter `raisedParameter` is non-zero
// (spectators cheering, the marshal waving the flag). The animator only keeps state names and
// parameters; this is the part that moves. Each figure waves in its own phase, taken from where
// it stands, so a crowd does not move as one.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Animator;

class FigurePose : public Behaviour {
    DIRTLINE_COMPONENT(FigurePose)
public:
    GameObject* leftArm = nullptr;
    GameObject* rightArm = nullptr;
    std::vector<std::string> raisedStates;
    std::string raisedParameter;
    float restAngle = 8.0f;     // degrees out from the body while hanging
    float raisedAngle = 150.0f; // degrees out from the body while raised
    float swing = 25.0f;        // degrees either way while waving
    float wavesPerSecond = 1.6f;

    void fields(FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    bool raised() const;

private:
    Animator* _animator = nullptr;
    float _phase = 0.0f;
};

}  // namespace dirtline
