/*
 * Frames the cars with an orthographic view that slides and zooms but never turns. Each update
 * first watches for falls and boosts, then eases the rig toward the average position of the framed
 * cars, then eases the size until they fit. Last, the first human car is forced back inside the
 * picture and the scenery hiding it is faded. _singleTarget, set while averaging, switches both
 * the damping time and the zoom rule between one car and several, so the position has to be
 * evaluated before the size.
 */
#include "cameras/IsometricCameraController.h"

#include <algorithm>
#include <cmath>

#include "cameras/CameraSmoothing.h"
#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "vehicles/BaseController.h"

namespace dirtline {

namespace {
constexpr float maxCarSpeed = 150.0f;
}  // namespace

void IsometricCameraController::fields(FieldVisitor& v) {
    CameraController::fields(v);
    v("FollowBotPlayers", FollowBotPlayers);
    v("DampTime", DampTime);
    v("SingleDampTime", SingleDampTime);
    v("ScreenEdgeSize", ScreenEdgeSize);
    v("CameraMinimalSize", CameraMinimalSize);
    v("CameraMaximalSingleSize", CameraMaximalSingleSize);
    v("OffsetSingleCar", OffsetSingleCar);
    v("ZoomSingleCar", ZoomSingleCar);
    v("FrameMargin", FrameMargin);
    v("MinimalHalfWidth", MinimalHalfWidth);
    v("FadedAlpha", FadedAlpha);
    v("FadeSeconds", FadeSeconds);
    v("BoostPullOut", BoostPullOut);
    v("_singleTarget", _singleTarget);  // visited so that the engine clears it with its car
}

void IsometricCameraController::CameraUpdate() {
    Transform* car = playerCar();
    const float dt = deltaTime();
    watchFalls(car, dt);
    // watchFalls may have just set _snap through OnTargetRespawned. The spring's velocity is
    // cleared as well, or the old glide would carry the rig away from the car again.
    if (_snap && car) {
        transform().setPosition(car->position());
        _moveVelocityReference = glm::vec3(0.0f);
    }
    // Cleared even without a car, so that an old request cannot make the rig jump later.
    _snap = false;
    _boost = boostShare(car, dt);
    EvaluatePosition();
    EvaluateSize();
    if (car) {
        // Runs after EvaluateSize because its limits come from this update's size. The car's
        // position is stored last because fadeScenery measures the speed against the previous one.
        keepInFrame(*car);
        fadeScenery(*car, dt);
        _lastCarPosition = car->position();
    }
}

void IsometricCameraController::OnTargetRespawned() { _snap = true; }

// With AI cars only there is no player car, so the fall fade, the frame limit and the scenery
// fading do not apply.
Transform* IsometricCameraController::playerCar() const { return HumanPlayers.empty() ? nullptr : HumanPlayers[0]; }

void IsometricCameraController::keepInFrame(const Transform& car) {
    const Camera& view = camera();
    // The camera stands straight back from the rig along its view, so the rig's own x and y are
    // the screen's.
    const glm::vec3 local = transform().InverseTransformPoint(car.position());
    // With a size of 10 and a margin of 0.1 the car may be 9 units above or below the centre. At
    // 11 the rig moves up by 2 at once, without damping.
    const float halfHeight = view.orthographicSize * (1.0f - FrameMargin);
    const float halfWidth = view.orthographicSize * view.aspect() * (1.0f - FrameMargin);
    const glm::vec2 kept(std::clamp(local.x, -halfWidth, halfWidth), std::clamp(local.y, -halfHeight, halfHeight));
    const glm::vec2 shift = glm::vec2(local.x, local.y) - kept;
    if (shift != glm::vec2(0.0f))
        transform().setPosition(transform().position() + transform().right() * shift.x + transform().up() * shift.y);
}

void IsometricCameraController::fadeScenery(const Transform& car, float dt) {
    if (engine().config().unseen) return;
    SceneryOccluders& pieces = scenery();
    const Transform& view = camera().transform();
    const glm::vec3 back = -view.forward();
    // The distance from the car back to the camera's plane, so pieces behind the camera are left
    // alone. It is zero when the car is behind that plane.
    const float reach = std::max(0.0f, glm::dot(view.position() - car.position(), back));
    glm::vec3 velocity = dt > 0.0f ? (car.position() - _lastCarPosition) / dt : glm::vec3(0.0f);
    if (glm::length(velocity) > maxCarSpeed) velocity = glm::vec3(0.0f);  // the first update, or a respawn's jump
    // Looking ahead by the fade time starts a piece fading before the car gets behind it: at 20
    // units per second and 0.3 s, 6 units ahead.
    const glm::vec3 ahead = car.position() + velocity * FadeSeconds;
    // The car's middle and its roof, where it is and where it is going.
    for (const glm::vec3& at : {car.position(), car.position() + car.up(), ahead, ahead + car.up()})
        pieces.fadeAlong(at, back, reach);
    pieces.updateFades(dt, FadedAlpha, FadeSeconds);
}

float IsometricCameraController::CorrectDampTime() { return _singleTarget ? SingleDampTime : DampTime; }

std::vector<Transform*> IsometricCameraController::framedCars() const {
    std::vector<Transform*> cars;
    for (Transform* car : HumanPlayers)
        if (car) cars.push_back(car);
    // AI cars join when the human list has no entries at all. A list holding only null entries
    // still keeps them out unless FollowBotPlayers is set.
    if (HumanPlayers.empty() || FollowBotPlayers)
        for (Transform* car : BotPlayers)
            if (car) cars.push_back(car);
    return cars;
}

void IsometricCameraController::EvaluateAveragePosition() {
    _singleTarget = nullptr;
    std::vector<Transform*> framed = framedCars();
    glm::vec3 average(0.0f);
    for (Transform* car : framed) average += car->position();
    // The guard avoids a division by zero. With no cars framed the target stays at the world's
    // origin.
    if (!framed.empty()) average /= static_cast<float>(framed.size());

    if (framed.size() == 1) {
        // The rule picks the list entry, not the counted car. Where that entry is missing (one of
        // two human entries destroyed, and no AI car first in its list) the counted car stands in.
        Transform* single = HumanPlayers.size() == 1 ? HumanPlayers[0] : (BotPlayers.empty() ? nullptr : BotPlayers[0]);
        if (!single) single = framed[0];
        _singleTarget = &single->gameObject();
        // A lone car is led in its driving direction: at speed 20 and an offset of 0.1 the target
        // lies 2 units in front of it.
        average += single->forward() * speedOf(*_singleTarget) * OffsetSingleCar;
    }
    _cameraTargetPosition = average;
}

void IsometricCameraController::EvaluatePosition() {
    EvaluateAveragePosition();
    transform().setPosition(
        smoothDamp(transform().position(), _cameraTargetPosition, _moveVelocityReference, CorrectDampTime(), deltaTime()));
}

float IsometricCameraController::EvaluateNewSize() {
    const Transform& rig = transform();
    glm::vec3 targetLocal = rig.InverseTransformPoint(_cameraTargetPosition);
    float aspect = camera().aspect();
    float size = 0.0f;
    for (Transform* car : framedCars()) {
        glm::vec3 d = rig.InverseTransformPoint(car->position()) - targetLocal;
        // The orthographic size is half the picture's height, so sideways distances are divided by
        // the aspect. A car 16 across and 5 up at an aspect of 2 needs max(5, 8) = 8, before the
        // edge is added.
        size = std::max({size, std::abs(d.y), std::abs(d.x) / aspect});
    }
    return std::max(size + ScreenEdgeSize, CameraMinimalSize);
}

void IsometricCameraController::EvaluateSize() {
    float wanted = _singleTarget
                       ? std::min(CameraMaximalSingleSize, std::max(CameraMinimalSize, speedOf(*_singleTarget) * ZoomSingleCar))
                       : EvaluateNewSize();
    Camera& view = camera();
    // Keeps a narrow window from showing too little to the sides: a half width of 8 at an aspect
    // of 0.5 needs a size of at least 16. This may exceed CameraMaximalSingleSize.
    if (view.aspect() > 0.0f) wanted = std::max(wanted, MinimalHalfWidth / view.aspect());
    // Applied after the limits, so a boost can widen the view beyond them.
    wanted *= 1.0f + BoostPullOut * _boost;
    view.orthographicSize = smoothDamp(view.orthographicSize, wanted, _zoomDampSpeed, CorrectDampTime(), deltaTime());
}

float IsometricCameraController::speedOf(const GameObject& car) {
    // A followed object without a car controller counts as standing still.
    const auto* controller = car.GetComponent<BaseController>();
    return controller ? controller->Speed() : 0.0f;
}

}  // namespace dirtline
