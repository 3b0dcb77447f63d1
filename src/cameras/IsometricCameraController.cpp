#include "cameras/IsometricCameraController.h"

#include <algorithm>
#include <cmath>

#include "cameras/CameraSmoothing.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "vehicles/BaseController.h"

namespace dirtline {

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
    v("_singleTarget", _singleTarget);  // visited so that the engine clears it with its car
}

void IsometricCameraController::CameraUpdate() {
    EvaluatePosition();
    EvaluateSize();
}

float IsometricCameraController::CorrectDampTime() { return _singleTarget ? SingleDampTime : DampTime; }

std::vector<Transform*> IsometricCameraController::framedCars() const {
    std::vector<Transform*> cars;
    for (Transform* car : HumanPlayers)
        if (car) cars.push_back(car);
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
    if (!framed.empty()) average /= static_cast<float>(framed.size());

    if (framed.size() == 1) {
        // The rule picks the list entry, not the counted car. Where that entry is missing (one of
        // two human entries destroyed, and no AI car first in its list) the counted car stands in.
        Transform* single = HumanPlayers.size() == 1 ? HumanPlayers[0] : (BotPlayers.empty() ? nullptr : BotPlayers[0]);
        if (!single) single = framed[0];
        _singleTarget = &single->gameObject();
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
        size = std::max({size, std::abs(d.y), std::abs(d.x) / aspect});
    }
    return std::max(size + ScreenEdgeSize, CameraMinimalSize);
}

void IsometricCameraController::EvaluateSize() {
    float wanted = _singleTarget
                       ? std::min(CameraMaximalSingleSize, std::max(CameraMinimalSize, speedOf(*_singleTarget) * ZoomSingleCar))
                       : EvaluateNewSize();
    Camera& view = camera();
    view.orthographicSize = smoothDamp(view.orthographicSize, wanted, _zoomDampSpeed, CorrectDampTime(), deltaTime());
}

float IsometricCameraController::speedOf(const GameObject& car) {
    // A followed object without a car controller counts as standing still.
    const auto* controller = car.GetComponent<BaseController>();
    return controller ? controller->Speed() : 0.0f;
}

}  // namespace dirtline
