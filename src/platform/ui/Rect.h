#pragma once
// An axis-aligned rectangle, origin bottom-left, y up. Containment is half-open (min inclusive,
// max exclusive) so that two rectangles sharing an edge never both claim a point on it.
#include "platform/core/Math.h"

namespace dirtline {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

}  // namespace dirtline
