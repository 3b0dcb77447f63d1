#include "cameras/ThirdPersonCameraController.h"

#include "cameras/CameraSmoothing.h"
#include "cameras/TransformFields.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "vehicles/BaseController.h"

namespace dirtline {

void ThirdPersonCameraController::fields(FieldVisitor& v) {
    CameraController::fields(v);
    v("Distance", Distance);
    v("Height", Height);
    v("DampingPosition", DampingPosition);
    v("DampingSteering", DampingSteering);
    v("SteeringOffset", SteeringOffset);
    v("TargetLookUpOffset", TargetLookUpOffset);
    // Visited so that the engine clears them when the car is destroyed.
    visitTransform(v, "_target", _target);
    v("_baseController", _baseController);
}

void ThirdPersonCameraController::Start() { currentLateralOffset = glm::vec3(0.0f); }

void ThirdPersonCameraController::RefreshTargets() {
    _target = nullptr;
    _baseController = nullptr;
}

void ThirdPersonCameraController::CameraUpdate() {
    if (!_target) {
        _target = firstCar();
        _baseController = _target ? _target->gameObject().GetComponent<BaseController>() : nullptr;
    }
    if (!_target) return;

    const Transform& car = *_target;
    Transform& view = camera().transform();
    float dt = deltaTime();

    _targetPosition = car.position() - car.forward() * Distance + car.up() * Height;
    view.setPosition(smoothDamp(view.position(), _targetPosition, _moveVelocityReference, DampingPosition, dt));

    // A car without a controller is followed as if it drove straight.
    float steering = _baseController ? _baseController->CurrentSteeringAmount() : 0.0f;
    _targetLateralTranslation = car.right() * (steering * SteeringOffset);
    currentLateralOffset = clampedLerp(currentLateralOffset, _targetLateralTranslation, dt * DampingSteering);

    _lookPoint = currentLateralOffset + car.position() + car.up() * TargetLookUpOffset;
    view.setRotation(uprightLookRotation(view.position(), _lookPoint, view.rotation()));
}

}  // namespace dirtline
