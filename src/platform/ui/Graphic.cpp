/*
 * Fades a graphic's colour by canvas group opacity, leaving the stored colour untouched.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace dirtline {

Color Graphic::effectiveColor() const {
    Color c = color;
    c.a *= CanvasGroup::combinedAlpha(gameObject());
    return c;
}

}  // namespace dirtline
