/*
 * Takes six planes from a clip matrix and tests boxes against them; transformed first carries a
 * local box into the planes' space.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace dirtline {

Box Box::transformed(const glm::mat4& model) const {
    glm::vec3 center = (min + max) * 0.5f, half = (max - min) * 0.5f;
    glm::vec3 c = glm::vec3(model * glm::vec4(center, 1.0f));
    glm::mat3 m(model);
    glm::vec3 e(0.0f);
    // Absolute values stop the axes cancelling out: half sizes (1, 2, 3) turned 90 degrees about z
    // give (2, 1, 3).
    for (int axis = 0; axis < 3; ++axis) e += glm::abs(m[axis]) * half[axis];
    return {c - e, c + e};
}

Frustum::Frustum(const glm::mat4& m) {
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    // Each plane is one clip condition: -w <= x becomes row[3] + row[0] >= 0.
    _planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1], row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (glm::vec4& p : _planes) p /= glm::length(glm::vec3(p));
}

bool Frustum::intersects(const Box& box) const {
    for (const glm::vec4& p : _planes) {
        // If even this corner is outside, the whole box is.
        glm::vec3 farthest(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                           p.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(glm::vec3(p), farthest) + p.w < 0.0f) return false;
    }
    return true;
}

}  // namespace dirtline
