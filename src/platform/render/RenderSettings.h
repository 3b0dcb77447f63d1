#pragma once
// A scene's sky, ambient light and distance fog. One per scene; without one the drawing side uses
// these defaults. Fog is linear between fogStart and fogEnd, in world units from the camera.
// The sun's shadows cover what lies within shadowDistance of the camera, in a square map of
// shadowResolution texels: the farther they reach, the coarser their edges.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class RenderSettings : public Behaviour {
    DIRTLINE_COMPONENT(RenderSettings)
public:
    Color skyTopColor{0.33f, 0.56f, 0.86f, 1.0f};
    Color skyHorizonColor{0.78f, 0.86f, 0.93f, 1.0f};
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    bool fog = true;
    Color fogColor{0.78f, 0.86f, 0.93f, 1.0f};
    float fogStart = 120.0f;
    float fogEnd = 480.0f;
    float shadowDistance = 70.0f;
    int shadowResolution = 1024;

    void fields(FieldVisitor& v) override {
        v("skyTopColor", skyTopColor);
        v("skyHorizonColor", skyHorizonColor);
        v("ambientColor", ambientColor);
        v("fog", fog);
        v("fogColor", fogColor);
        v("fogStart", fogStart);
        v("fogEnd", fogEnd);
        v("shadowDistance", shadowDistance);
        v("shadowResolution", shadowResolution);
    }
};

}  // namespace dirtline
