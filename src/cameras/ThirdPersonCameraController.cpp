#include "cameras/ThirdPersonCameraController.h"

#include <algorithm>
#include <cmath>

#include "cameras/CameraSmoothing.h"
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
    v("PivotHeight", PivotHeight);
    v("CollisionMargin", CollisionMargin);
    v("MinimalDistance", MinimalDistance);
    v("GroundClearance", GroundClearance);
    v("MinimalHorizontalFieldOfView", MinimalHorizontalFieldOfView);
    v("MaximalFieldOfView", MaximalFieldOfView);
    v("WidenedViewLooksDown", WidenedViewLooksDown);
    v("SteeringShiftInView", SteeringShiftInView);
    v("BoostFieldOfView", BoostFieldOfView);
    // Visited so that the engine clears them when the car is destroyed.
    v("_target", _target);
    v("_baseController", _baseController);
}

void ThirdPersonCameraController::Awake() {
    CameraController::Awake();
    // Taken before widenForScreen first overwrites the camera's value; each widening starts from
    // this one, so it does not build up.
    if (_camera) _fieldOfView = _camera->fieldOfView;
}

void ThirdPersonCameraController::Start() { currentLateralOffset = glm::vec3(0.0f); }

// Only leaves a note; the next CameraUpdate that has a target does the jump.
void ThirdPersonCameraController::OnTargetRespawned() { _snap = true; }

// Looks from a pivot above the car toward the wanted position and stops short of the nearer of
// surface and scenery. Faded pieces still block here.
glm::vec3 ThirdPersonCameraController::clearView(const Transform& car, glm::vec3 position) {
    const glm::vec3 pivot = car.position() + car.up() * PivotHeight;
    const glm::vec3 offset = position - pivot;
    const float length = glm::length(offset);
    if (length > 1e-4f) {
        const glm::vec3 direction = offset / length;
        // Searches CollisionMargin beyond the camera, so that an obstacle just behind it also
        // pushes it in.
        std::optional<float> hit = surfaceHit(pivot, direction, length + CollisionMargin);
        if (auto tree = scenery().firstHit(pivot, direction, length + CollisionMargin, false); tree && (!hit || *tree < *hit))
            hit = tree;
        // A hit at 5 with margin 0.4 puts the camera 4.6 from the pivot. The inner min keeps the
        // lower bound from exceeding the upper when the camera is already nearer than
        // MinimalDistance.
        if (hit) position = pivot + direction * std::clamp(*hit - CollisionMargin, std::min(MinimalDistance, length), length);
    }
    if (auto floor = floorBelow(position, std::max(0.0f, pivot.y - position.y) + 1.0f))
        position.y = std::max(position.y, *floor + GroundClearance);
    return position;
}

void ThirdPersonCameraController::widenForScreen(float boost) {
    Camera& view = camera();
    const float aspect = view.aspect();
    float fov = _fieldOfView;
    if (aspect > 0.0f) {
        const float wantedHalfWidth = std::tan(glm::radians(MinimalHorizontalFieldOfView) / 2);
        const float needed = glm::degrees(2 * std::atan(wantedHalfWidth / aspect));
        fov = std::max(fov, std::min(needed, MaximalFieldOfView));
    }
    _extraPitch = (fov - _fieldOfView) / 2 * std::clamp(WidenedViewLooksDown, 0.0f, 1.0f);
    // On top of any widening for the screen, so that an upright phone, already at the widest
    // view, still feels the boost.
    view.fieldOfView = fov + BoostFieldOfView * boost;
}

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

    watchFalls(_target, dt);
    _targetPosition = car.position() - car.forward() * Distance + car.up() * Height;
    if (_snap) {
        // Put back on the track behind a black screen: no glide across the map.
        view.setPosition(_targetPosition);
        _moveVelocityReference = glm::vec3(0.0f);
        _snap = false;
    }
    glm::vec3 smoothed = smoothDamp(view.position(), _targetPosition, _moveVelocityReference, DampingPosition, dt);
    const glm::vec3 cleared = clearView(car, smoothed);
    view.setPosition(cleared);
    // Pulled in close, the camera looks lower and less aside, or the car would drop out of the
    // bottom of the view.
    const float wanted = glm::distance(smoothed, car.position());
    const float closeIn = wanted > 1e-4f ? std::clamp(glm::distance(cleared, car.position()) / wanted, 0.0f, 1.0f) : 1.0f;
    widenForScreen(boostShare(_target, dt));

    // A car without a controller is followed as if it drove straight.
    float steering = _baseController ? _baseController->CurrentSteeringAmount() : 0.0f;
    _targetLateralTranslation = car.right() * (steering * SteeringOffset);
    currentLateralOffset = clampedLerp(currentLateralOffset, _targetLateralTranslation, dt * DampingSteering);

    // On a narrow view a full shift aside would leave the car out of it.
    glm::vec3 aside = currentLateralOffset;
    const Camera& lens = camera();
    const float reach = std::tan(glm::radians(lens.fieldOfView) / 2) * lens.aspect() *
                        glm::distance(view.position(), car.position()) * SteeringShiftInView;
    if (glm::length(aside) > reach) aside *= reach / glm::length(aside);
    _lookPoint = (aside + car.up() * TargetLookUpOffset) * closeIn + car.position();
    glm::quat look = uprightLookRotation(view.position(), _lookPoint, view.rotation());
    // Tipped about the view's own right, which stays level, so the view stays upright.
    if (_extraPitch != 0.0f) look = look * glm::angleAxis(glm::radians(_extraPitch), glm::vec3(1.0f, 0.0f, 0.0f));
    view.setRotation(look);
}

}  // namespace dirtline
