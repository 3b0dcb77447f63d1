/*
 * Start looks up the observed object's rigid body, and each physics step then moves the camera
 * part of the way to a point above and ahead of it.
 */
#include "cameras/DummyCamera.h"

#include <stdexcept>
#include <string>

#include "cameras/CameraSmoothing.h"
#include "platform/app/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace dirtline {

void DummyCamera::fields(FieldVisitor& v) {
    v("observable", observable);
    v("aheadSpeed", aheadSpeed);
    v("followDamping", followDamping);
    v("cameraHeight", cameraHeight);
    v("_observableBody", _observableBody);
}

void DummyCamera::Start() {
    _observableBody = observable ? observable->gameObject().GetComponent<Rigidbody>() : nullptr;
}

void DummyCamera::FixedUpdate() {
    if (!observable) return;
    if (!_observableBody)
        throw std::runtime_error("the observed object of " + gameObject().path() + " has no rigid body");
    // At a velocity of 20 and an aheadSpeed of 0.5 the point lies 10 units ahead.
    glm::vec3 wanted = observable->position() + glm::vec3(0.0f, cameraHeight, 0.0f) +
                       _observableBody->velocity() * aheadSpeed;
    Transform& own = transform();
    // A followDamping of 5 with a step of 0.02 s covers a tenth of the gap.
    own.setPosition(clampedLerp(own.position(), wanted, followDamping * engine().time().deltaTime()));
}

}  // namespace dirtline
