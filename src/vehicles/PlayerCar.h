#pragma once
// Touch-to-steer driving: while the primary pointer (the first finger) is down the car is pushed
// forward, and it turns toward the point of the ground plane under the pointer, the faster the
// quicker; a standing car does not turn. Its speed is capped: above 35 it is cut back to 30.
// Scene and template files may use it; no shipped scene does yet.
#include "platform/scene/Component.h"

namespace dirtline {

class Camera;
class Rigidbody;

class PlayerCar : public Behaviour {
    DIRTLINE_COMPONENT(PlayerCar)
public:
    glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};  // heading toward the pointer, about world up
    float acceleration = 5.0f;
    float turnSpeed = 5.0f;
    Camera* cam = nullptr;  // projects the pointer onto the ground
    Rigidbody* myBody = nullptr;

    void fields(FieldVisitor& v) override;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace dirtline
