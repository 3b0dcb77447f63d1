#pragma once
// A soft dark blob on the ground under the object, drawn in place of its shadow when the shadow
// map is off (the low graphics level). The blob lies on whatever solid ground a ray straight
// down from the object finds within `reach`, turned with the object and fading as it rises.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class BlobShadow : public Behaviour {
    DIRTLINE_COMPONENT(BlobShadow)
public:
    glm::vec2 size{2.0f, 3.0f};  // across and along the object's forward direction
    float opacity = 0.55f;       // at the centre, with the object on the ground
    float reach = 4.0f;          // how far below the object the ground may lie

    void fields(FieldVisitor& v) override {
        v("size", size);
        v("opacity", opacity);
        v("reach", reach);
    }
};

}  // namespace dirtline
