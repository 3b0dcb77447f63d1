#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/app/Engine.h"
#include "platform/ui/Canvas.h"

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
    return parentRectOf(object);
}

float RectTransform::scaleFactorOf(const GameObject& object) {
    const Canvas* canvas = Canvas::rootCanvasOf(object);
    return canvas ? canvas->scaleFactor() : 1.0f;
}

Rect RectTransform::placeIn(const Rect& parent) const {
    glm::vec2 anchorLow = parent.min + parent.size() * anchorMin;
    glm::vec2 anchorHigh = parent.min + parent.size() * anchorMax;
    glm::vec2 size = anchorHigh - anchorLow + sizeDelta;
    glm::vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    glm::vec2 min = pivotPoint - size * pivot;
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
    return (r.min + r.size() * pivot) * scaleFactorOf(gameObject());
}

void RectTransform::setScreenPosition(glm::vec2 screenPoint) {
    float scale = scaleFactorOf(gameObject());
    if (scale <= 0.0f) return;
    anchoredPosition += (screenPoint - screenPosition()) / scale;
}

}  // namespace dirtline
