#include "vehicles/PlayerCar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace dirtline {
namespace {

// Above this speed the car is slowed, and to the lower speed, not to this one.
constexpr float speedLimit = 35.0f;
constexpr float cappedSpeed = 30.0f;

Input& inputOf(Engine& engine) { return engine.requireSystem<Input>("input"); }

}  // namespace

void PlayerCar::fields(FieldVisitor& v) {
    v("acceleration", acceleration);
    v("turnSpeed", turnSpeed);
    v("cam", cam);
}

void PlayerCar::Start() { myBody = gameObject().GetComponent<Rigidbody>(); }

void PlayerCar::Update() {
    if (!cam) throw std::runtime_error("PlayerCar on '" + gameObject().name() + "' has no cam");
    Ray ray = cam->ScreenPointToRay(inputOf(engine()).mousePosition());
    glm::vec3 car = transform().position();
    // The horizontal plane through the car's height; only a meeting in front of the camera counts.
    if (std::abs(ray.direction.y) < 1e-6f) return;
    float along = (car.y - ray.origin.y) / ray.direction.y;
    if (along <= 0.0f) return;
    glm::vec3 q = ray.origin + ray.direction * along;
    targetRot = glm::angleAxis(std::atan2(q.x - car.x, q.z - car.z), glm::vec3(0, 1, 0));
}

void PlayerCar::FixedUpdate() {
    if (!myBody) throw std::runtime_error("PlayerCar on '" + gameObject().name() + "' has no Rigidbody");
    const Input& input = inputOf(engine());
    float dt = engine().time().deltaTime();
    float s = glm::length(myBody->velocity());
    float a = input.GetMouseButton(0) ? 1.0f : input.GetMouseButton(1) ? -1.0f : 0.0f;
    myBody->AddRelativeForce(glm::vec3(0, 0, 1) * acceleration * a * dt, ForceMode::Force);

    // Normalized blend toward the heading; the factor grows with speed, so a standing car keeps it.
    float factor = std::clamp(turnSpeed * std::clamp(s / 1000.0f, -1.0f, 1.0f) * dt, 0.0f, 1.0f);
    glm::quat from = transform().rotation();
    glm::quat to = glm::dot(from, targetRot) < 0.0f ? -targetRot : targetRot;
    transform().setRotation(glm::normalize(from * (1.0f - factor) + to * factor));

    glm::vec3 v = myBody->velocity();
    if (glm::length(v) > speedLimit) myBody->setVelocity(glm::normalize(v) * cappedSpeed);
}

}  // namespace dirtline
