/*
 * Builds the camera's view and projection matrices and converts points between screen pixels and
 * the world. Both conversions scale by halfExtent at the point's depth and use the object's
 * position and rotation, so each undoes the other wherever that extent is not zero.
 * ScreenPointToRay builds on ScreenToWorldPoint.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Engine.h"

namespace dirtline {

float Camera::aspect() const {
    glm::vec2 screen = engine().screenSize();
    return screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    glm::vec3 eye = transform().position();
    return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec2 Camera::halfExtent(float depth) const {
    // In perspective the extent grows with depth: 60 degrees at depth 10 gives 10 * tan(30) = 5.77
    // for half the height.
    float h = orthographic ? orthographicSize : depth * std::tan(glm::radians(fieldOfView) * 0.5f);
    return {h * aspect(), h};
}

// The conversions work in camera space (x right, y up, z ahead) rather than through the
// projection matrix, so that points far off the clip range convert just as exactly.
glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    glm::vec2 size = engine().screenSize();
    glm::vec2 ndc = glm::vec2(screen) / size * 2.0f - 1.0f;
    glm::vec3 local(ndc * halfExtent(screen.z), screen.z);
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    glm::vec2 extent = halfExtent(local.z);
    // The extent is zero for a perspective camera when the point is level with the eye; it then
    // maps to the screen's centre.
    glm::vec2 ndc(extent.x != 0.0f ? local.x / extent.x : 0.0f, extent.y != 0.0f ? local.y / extent.y : 0.0f);
    glm::vec2 screen = (ndc + 1.0f) * 0.5f * engine().screenSize();
    return {screen, local.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
    glm::vec3 nearPoint = ScreenToWorldPoint({screenPixels, nearClipPlane});
    // Taking a second point on the far plane serves both projections: the rays run parallel when
    // orthographic and spread out in perspective.
    glm::vec3 farPoint = ScreenToWorldPoint({screenPixels, farClipPlane});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace dirtline
