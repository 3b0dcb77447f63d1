#pragma once
// Something a canvas draws: a coloured rectangle at its object's RectTransform. Graphics are
// also what pointers hit; raycastTarget false lets pointers pass through to what lies beneath.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Graphic : public Behaviour {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    void fields(FieldVisitor& v) override {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    // The colour as painted: its alpha multiplied by the governing canvas groups' opacity.
    Color effectiveColor() const;
};

}  // namespace dirtline
