/*
 * Works out rectangles by recursion up the object tree: layoutRectOf() asks for the parent's
 * rectangle, placeIn() lays this one inside it, and a root canvas or the top of the tree ends the
 * climb. Nothing is cached here, so each query repeats the walk. Layout is done in canvas units,
 * and the screen functions multiply by the root canvas's scale factor at the end.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/app/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PortraitLayout.h"

namespace dirtline {
namespace {

Rect parentRectOf(const GameObject& object) {
    if (const Transform* parent = object.transform().parent()) return RectTransform::layoutRectOf(parent->gameObject());
    return Rect{glm::vec2(0.0f), object.engine().screenSize()};
}

}  // namespace

Rect RectTransform::layoutRectOf(const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rect();
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->placeIn(parentRectOf(object));
    // An object with neither component passes its parent's rectangle on unchanged.
    return parentRectOf(object);
}

float RectTransform::scaleFactorOf(const GameObject& object) {
    const Canvas* canvas = Canvas::rootCanvasOf(object);
    return canvas ? canvas->scaleFactor() : 1.0f;
}

RectTransform::Placement RectTransform::activePlacement() const {
    Placement p{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    const PortraitLayout* portrait = gameObject().GetComponent<PortraitLayout>();
    if (!portrait || !Canvas::isPortrait(engine().screenSize())) return p;
    return Placement{PortraitLayout::pick(portrait->anchorMin, p.anchorMin),
                     PortraitLayout::pick(portrait->anchorMax, p.anchorMax), PortraitLayout::pick(portrait->pivot, p.pivot),
                     PortraitLayout::pick(portrait->anchoredPosition, p.anchoredPosition),
                     PortraitLayout::pick(portrait->sizeDelta, p.sizeDelta)};
}

// On one axis, with a parent from 0 to 800, both anchors and the pivot at 0.5, sizeDelta 100 and
// anchoredPosition 20, the pivot lands at 420 and the rectangle spans 370 to 470. With anchors 0
// and 1, sizeDelta -20 and no offset, it spans 10 to 790.
Rect RectTransform::placeIn(const Rect& parent) const {
    Placement p = activePlacement();
    glm::vec2 anchorLow = parent.min + parent.size() * p.anchorMin;
    glm::vec2 anchorHigh = parent.min + parent.size() * p.anchorMax;
    glm::vec2 size = anchorHigh - anchorLow + p.sizeDelta;
    glm::vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * p.pivot + p.anchoredPosition;
    glm::vec2 min = pivotPoint - size * p.pivot;
    return Rect{min, min + size};
}

Rect RectTransform::rect() const { return layoutRectOf(gameObject()); }

Rect RectTransform::screenRect() const {
    Rect r = rect();
    float scale = scaleFactorOf(gameObject());
    return Rect{r.min * scale, r.max * scale};
}

glm::vec2 RectTransform::screenPosition() const {
    Rect r = rect();
    return (r.min + r.size() * activePlacement().pivot) * scaleFactorOf(gameObject());
}

void RectTransform::setScreenPosition(glm::vec2 screenPoint) {
    float scale = scaleFactorOf(gameObject());
    // Avoids dividing by zero below; the position then stays as it was.
    if (scale <= 0.0f) return;
    // Only the difference is applied, so anchors and parent need not be solved for: 30 pixels at
    // scale 2 add 15 units.
    glm::vec2 move = (screenPoint - screenPosition()) / scale;
    PortraitLayout* portrait = gameObject().GetComponent<PortraitLayout>();
    if (portrait && Canvas::isPortrait(engine().screenSize()) && !std::isnan(portrait->anchoredPosition.x))
        portrait->anchoredPosition += move;
    else
        anchoredPosition += move;
}

}  // namespace dirtline
