#pragma once
// A car's paint: at Awake it sets the tint of the listed parts' renderers to `color`. The body
// models keep their paintable panels near white, so the tint shows as the car's colour while the
// dark trim stays dark. Only live copies awake, so the shared template keeps its plain renderers.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class CarPaint : public Behaviour {
    DIRTLINE_COMPONENT(CarPaint)
public:
    Color color{1.0f};
    std::vector<GameObject*> parts;

    void fields(FieldVisitor& v) override {
        v("color", color);
        v("parts", parts);
    }
    // A part without a MeshRenderer is a template fault: one warning naming it, the rest are painted.
    void Awake() override;
};

}  // namespace dirtline
