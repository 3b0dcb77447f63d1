#pragma once
// The sun: a directional light shining along its object's +z, casting shadows when asked.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Light : public Behaviour {
    DIRTLINE_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    void fields(FieldVisitor& v) override {
        v("color", color);
        v("intensity", intensity);
        v("shadows", shadows);
    }
};

}  // namespace dirtline
