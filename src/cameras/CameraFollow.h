#pragma once
// A stand-alone camera that keeps the ground offset it starts with from its target and eases
// toward it every frame; its height never changes.
// Scene and template files may use it; no shipped scene does yet.
#include "platform/scene/Component.h"

namespace dirtline {

class CameraFollow : public Behaviour {
    DIRTLINE_COMPONENT(CameraFollow)
public:
    Transform* target = nullptr;
    float XOffset = 0.0f;  // taken at start from the scene's placement
    float ZOffset = 0.0f;

    void fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    // A camera without a target is a missing scene reference, which ends the calling operation.
    Transform& followed() const;
};

}  // namespace dirtline
