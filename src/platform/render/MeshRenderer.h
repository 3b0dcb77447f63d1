#pragma once
// How the object's MeshFilter is drawn. The vertex colours are multiplied by `color`.
// Transparent meshes blend by alpha and are drawn after the opaque ones (skid marks use the
// vertex alpha for their intensity); unlit ones ignore the sun and the shadows (sky props, gates).
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class MeshRenderer : public Behaviour {
    DIRTLINE_COMPONENT(MeshRenderer)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool transparent = false;
    bool unlit = false;
    bool castShadows = true;

    void fields(FieldVisitor& v) override {
        v("color", color);
        v("transparent", transparent);
        v("unlit", unlit);
        v("castShadows", castShadows);
    }
};

}  // namespace dirtline
