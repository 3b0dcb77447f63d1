#pragma once
// Vector algebra is GLM's. World frame: +x right, +y up, +z forward; a positive turn about +y
// takes +z toward +x, which is what GLM's angleAxis already does, so only the Euler convention
// (turn about z, then x, then y) needs helpers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dirtline {

using Color = glm::vec4;

// Rotation from Euler angles in degrees, applied about z, then x, then y.
glm::quat eulerDegrees(const glm::vec3& degrees);
glm::vec3 toEulerDegrees(const glm::quat& rotation);

}  // namespace dirtline
