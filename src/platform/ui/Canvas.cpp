/*
 * Derives the pixels per canvas unit, and from that the canvas rectangle, out of the engine's
 * current screen size. Nothing is stored, so a resized or turned screen counts from the next call.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

glm::vec2 Canvas::activeReference() const {
    bool portraitReference = portraitReferenceResolution.x > 0.0f && portraitReferenceResolution.y > 0.0f;
    return portraitReference && isPortrait(engine().screenSize()) ? portraitReferenceResolution : referenceResolution;
}

float Canvas::scaleFactor() const {
    glm::vec2 screen = engine().screenSize();
    glm::vec2 reference = activeReference();
    // Guards the divisions and logarithms below; rect() is then the screen size itself.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    if (fitReference) return std::min(screen.x / reference.x, screen.y / reference.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logWidth = std::log2(screen.x / reference.x);
    // With a 1280x720 reference, a 2560x720 screen gives logs 1 and 0; a match of 0.5 yields
    // 2^0.5, about 1.41.
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::rect() const { return Rect{glm::vec2(0.0f), engine().screenSize() / scaleFactor()}; }

bool Canvas::isRootCanvas() const { return rootCanvasOf(gameObject()) == this; }

Canvas* Canvas::rootCanvasOf(const GameObject& object) {
    Canvas* outermost = nullptr;
    // Each canvas found higher up replaces the last.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) outermost = c;
    return outermost;
}

}  // namespace dirtline
