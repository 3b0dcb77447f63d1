/*
 * Resolves each axis separately, so a value may override x alone.
 */
#include "platform/ui/PortraitLayout.h"

#include <cmath>

namespace dirtline {

glm::vec2 PortraitLayout::pick(glm::vec2 value, glm::vec2 landscape) {
    return {std::isnan(value.x) ? landscape.x : value.x, std::isnan(value.y) ? landscape.y : value.y};
}

}  // namespace dirtline
