/*
 * Glides toward a point at a set height, distance and angle from the target, and turns to face it.
 * Without a target it stays put.
 */
#include "cameras/TopDownCamera.h"

#include "cameras/CameraSmoothing.h"
#include "platform/app/Engine.h"

namespace dirtline {

namespace {
constexpr float smoothTime = 0.05f;
}

void TopDownCamera::fields(FieldVisitor& v) {
    v("target", target);
    v("height", height);
    v("distance", distance);
    v("angle", angle);
}

void TopDownCamera::FixedUpdate() {
    if (!target) return;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // World axes, so the target's own turning does not swing the camera: angle 0 is toward -z, 90
    // toward -x.
    glm::vec3 offset = glm::angleAxis(glm::radians(angle), up) * (glm::vec3(0, 0, -distance) + up * height);
    Transform& own = transform();
    glm::vec3 aim = target->position();
    own.setPosition(smoothDamp(own.position(), aim + offset, refVelocity, smoothTime, engine().time().deltaTime()));
    own.setRotation(uprightLookRotation(own.position(), aim, own.rotation()));
}

}  // namespace dirtline
