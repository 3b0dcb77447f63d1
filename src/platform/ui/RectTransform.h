#pragma once
// A rectangle laid out inside its parent's rectangle. The anchors are fractions of the parent's
// rectangle; the pivot is a fraction of this one. With both anchors at one point the rectangle is
// sizeDelta big and its pivot sits anchoredPosition away from that point; with stretched anchors
// sizeDelta is what is added to the anchored span.
//
// The parent is the nearest ancestor object with a RectTransform or a root Canvas; a root canvas's
// rectangle is the screen in canvas units (pixels divided by its scale factor). Without a canvas
// above, canvas units are pixels. The object's Transform (position, scale, rotation) plays no part.
// A PortraitLayout on the object replaces these values while the screen is portrait; the layout is
// worked out from the current screen on every call, so a resized window re-lays out at once.
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace dirtline {

class RectTransform : public Component {
    DIRTLINE_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    void fields(FieldVisitor& v) override {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // In canvas units, relative to the root canvas's bottom-left corner.
    Rect rect() const;
    // In screen pixels.
    Rect screenRect() const;
    // The pivot in screen pixels; setting it moves anchoredPosition only.
    glm::vec2 screenPosition() const;
    void setScreenPosition(glm::vec2 screenPoint);

    // The rectangle an object offers its children, in canvas units.
    static Rect layoutRectOf(const GameObject& object);
    // Canvas units to pixels for an object: its root canvas's scale factor, or 1 without one.
    static float scaleFactorOf(const GameObject& object);

private:
    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Placement activePlacement() const;
    Rect placeIn(const Rect& parent) const;
};

}  // namespace dirtline
