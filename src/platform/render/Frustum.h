#pragma once
// View volumes as six planes, for culling boxes before they are drawn.
#include <array>

#include "platform/core/Math.h"

namespace dirtline {

struct Box {
    glm::vec3 min{0.0f}, max{0.0f};
    // The world box around a local box carried by `model`.
    Box transformed(const glm::mat4& model) const;
};

class Frustum {
public:
    // From a clip matrix with OpenGL's -w..w depth range.
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the box lies wholly outside one plane (so a few boxes near corners pass).
    bool intersects(const Box& box) const;

private:
    std::array<glm::vec4, 6> _planes;  // inside: dot(xyz, p) + w >= 0
};

}  // namespace dirtline
