#include "cameras/CameraController.h"

#include <stdexcept>
#include <string>

#include "cameras/TransformFields.h"
#include "platform/app/Engine.h"
#include "platform/render/Camera.h"

namespace dirtline {

void CameraController::fields(FieldVisitor& v) {
    v("UpdateMode", UpdateMode);
    visitTransforms(v, "HumanPlayers", HumanPlayers);
    visitTransforms(v, "BotPlayers", BotPlayers);
    v("GameHasStarted", GameHasStarted);
}

void CameraController::Awake() { _camera = gameObject().GetComponentInChildren<Camera>(); }

void CameraController::Update() {
    if (UpdateMode == UpdateType::Frame) CameraUpdate();
}

void CameraController::LateUpdate() {
    if (UpdateMode == UpdateType::LateFrame) CameraUpdate();
}

void CameraController::FixedUpdate() {
    if (UpdateMode == UpdateType::PhysicsStep) CameraUpdate();
}

Camera& CameraController::camera() const {
    if (!_camera) throw std::runtime_error("the camera rig " + gameObject().path() + " has no camera");
    return *_camera;
}

Transform* CameraController::firstCar() const {
    if (!HumanPlayers.empty()) return HumanPlayers[0];
    if (!BotPlayers.empty()) return BotPlayers[0];
    return nullptr;
}

float CameraController::deltaTime() const { return engine().time().deltaTime(); }

}  // namespace dirtline
