#pragma once
// The root of a tree of widgets drawn over the screen. Its rectangle is the screen in canvas
// units: a layout made for referenceResolution keeps its proportions on other screens because the
// scale factor blends the width and height ratios in log space (0 follows the width, 1 the height).
// A canvas nested in another lays out and draws as part of the outer one.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace dirtline {

class Canvas : public Behaviour {
    DIRTLINE_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // higher is drawn later, so on top

    void fields(FieldVisitor& v) override {
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("sortingOrder", sortingOrder);
    }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // (0, 0) to the screen size divided by the scale factor.
    Rect rect() const;
    bool isRootCanvas() const;

    // The outermost canvas on the object or above it, or null.
    static Canvas* rootCanvasOf(const GameObject& object);
};

}  // namespace dirtline
