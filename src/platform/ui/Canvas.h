#pragma once
// The root of a tree of widgets drawn over the screen. Its rectangle is the screen in canvas
// units. A layout made for referenceResolution keeps its proportions on other screens in one of
// two ways: by default the scale factor blends the width and height ratios in log space (0 follows
// the width, 1 the height); with fitReference the scale is the largest that keeps the whole
// reference area on screen, so a layout made inside it is never cut and the spare room goes to
// whatever is anchored to the edges. While the screen is taller than wide a canvas with a
// portraitReferenceResolution scales from that one instead (see PortraitLayout for the widgets).
// A canvas nested in another lays out and draws as part of the outer one.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace dirtline {

class Canvas : public Behaviour {
    DIRTLINE_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    glm::vec2 portraitReferenceResolution{0.0f, 0.0f};  // zero: the landscape one serves portrait too
    float matchWidthOrHeight = 0.5f;
    bool fitReference = false;
    int sortingOrder = 0;  // higher is drawn later, so on top

    void fields(FieldVisitor& v) override {
        v("referenceResolution", referenceResolution);
        v("portraitReferenceResolution", portraitReferenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("fitReference", fitReference);
        v("sortingOrder", sortingOrder);
    }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // (0, 0) to the screen size divided by the scale factor.
    Rect rect() const;
    bool isRootCanvas() const;
    // The reference in force for the current screen.
    glm::vec2 activeReference() const;

    // The outermost canvas on the object or above it, or null.
    static Canvas* rootCanvasOf(const GameObject& object);
    // Taller than wide: portrait layouts and references apply.
    static bool isPortrait(glm::vec2 screen) { return screen.y > screen.x; }
};

}  // namespace dirtline
