/*
 * Start measures the X and Z gap to the target, replacing any stored offsets, and Update then
 * closes a share of the remaining distance each frame.
 */
#include "cameras/CameraFollow.h"

#include <stdexcept>
#include <string>

#include "cameras/CameraSmoothing.h"
#include "platform/app/Engine.h"

namespace dirtline {

void CameraFollow::fields(FieldVisitor& v) {
    v("target", target);
    v("XOffset", XOffset);
    v("ZOffset", ZOffset);
}

Transform& CameraFollow::followed() const {
    if (!target) throw std::runtime_error("the follow camera " + gameObject().path() + " has no target");
    return *target;
}

void CameraFollow::Start() {
    glm::vec3 own = transform().position(), aim = followed().position();
    XOffset = own.x - aim.x;
    ZOffset = own.z - aim.z;
}

void CameraFollow::Update() {
    glm::vec3 own = transform().position(), aim = followed().position();
    glm::vec3 wanted(aim.x + XOffset, own.y, aim.z + ZOffset);
    // At 60 frames a second the share is a third of the gap; from 0.05 s upward the clamp lands
    // exactly on the wanted point.
    transform().setPosition(clampedLerp(own, wanted, engine().time().deltaTime() * 20.0f));
}

}  // namespace dirtline
