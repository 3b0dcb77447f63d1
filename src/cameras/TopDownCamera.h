#pragma once
// A stand-alone camera that stays behind and above its target, at an offset turned about the
// world's up axis by `angle`, smooths its position toward it each physics step and looks at the
// target.
// Scene and template files may use it; no shipped scene does yet.
#include "platform/scene/Component.h"

namespace dirtline {

class TopDownCamera : public Behaviour {
    DIRTLINE_COMPONENT(TopDownCamera)
public:
    Transform* target = nullptr;
    float height = 10.0f;
    float distance = 20.0f;
    float angle = 0.0f;  // degrees about the world's up axis
    glm::vec3 refVelocity{0.0f};

    void fields(FieldVisitor& v) override;
    void FixedUpdate() override;
};

}  // namespace dirtline
