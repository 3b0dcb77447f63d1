/*
 * Converts between Euler angles in degrees and GLM quaternions; both functions assume one rotation
 * order, so a change to either needs the same change in the other.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace dirtline {

glm::quat eulerDegrees(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 toEulerDegrees(const glm::quat& q) {
    // Inverse of eulerDegrees: R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // Column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = glm::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, y and z turn about the same line and cannot be told apart, so z is
        // set to 0 and y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

}  // namespace dirtline
