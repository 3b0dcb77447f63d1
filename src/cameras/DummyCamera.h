#pragma once
// A stand-alone camera that hovers above an observed body and runs ahead of it along its
// velocity, easing toward that point each physics step without turning.
// Scene and template files may use it; no shipped scene does yet.
#include "platform/scene/Component.h"

namespace dirtline {

class Rigidbody;

class DummyCamera : public Behaviour {
    DIRTLINE_COMPONENT(DummyCamera)
public:
    Transform* observable = nullptr;
    float aheadSpeed = 0.0f;     // look-ahead seconds along the body's velocity
    float followDamping = 0.0f;  // share of the way covered per second
    float cameraHeight = 0.0f;

    void fields(FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

private:
    Rigidbody* _observableBody = nullptr;
};

}  // namespace dirtline
