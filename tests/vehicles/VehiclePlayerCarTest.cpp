// Touch-to-steer driving: the push while a finger is down, the turn toward the finger that needs
// speed, and the speed cap.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "vehicles/PlayerCar.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

class VehiclePlayerCarTest : public VehicleScene {
protected:
    VehiclePlayerCarTest() : VehicleScene("player-car") {
        // Looking straight down on the origin: screen right is world +x.
        GameObject& eye = engine->CreateGameObject("Camera");
        eye.transform().localPosition = {0, 30, 0};
        eye.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        Camera* cam = eye.AddComponent<Camera>();

        GameObject& o = engine->createUnactivated("Car", nullptr, false);
        body = o.AddComponent<Rigidbody>();
        body->setUseGravity(false);
        body->setDrag(0.0f);
        o.AddComponent<BoxCollider>();
        driver = o.AddComponent<PlayerCar>();
        driver->cam = cam;
        engine->activate(o);
        engine->frame();
    }
    Input& input() { return *engine->system<Input>(); }
    float heading() const { return driver->transform().eulerAngles().y; }

    Rigidbody* body;
    PlayerCar* driver;
};

TEST_F(VehiclePlayerCarTest, AboveThirtyFiveTheSpeedIsCutToThirty) {
    const glm::vec3 direction{0.6f, 0.0f, 0.8f};
    struct Case {
        float speed, after;
    };
    for (const Case& c : {Case{36, 30}, Case{35, 35}, Case{20, 20}}) {
        body->setVelocity(direction * c.speed);
        engine->frame();
        EXPECT_NEAR(glm::length(body->velocity()), c.after, 1e-3f) << c.speed;
        EXPECT_NEAR(glm::dot(glm::normalize(body->velocity()), direction), 1.0f, 1e-5f) << c.speed;
    }
}

TEST_F(VehiclePlayerCarTest, AFingerPushesAStandingCarButItTurnsOnlyOnceItMoves) {
    input().setMousePosition({1000, 360});  // right of the car
    input().setMouseButton(0, true);
    glm::vec3 dv = stepVelocityChange(*body);
    EXPECT_NEAR(std::abs(glm::dot(driver->targetRot, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)))), 1.0f,
                1e-4f);
    EXPECT_NEAR(dv.z, 5.0f * 0.02f * 0.02f / body->mass(), 1e-6f);  // forward × acceleration × step, as a force
    EXPECT_NEAR(heading(), 0.0f, 1e-4f);

    body->setVelocity({0, 0, 20});
    engine->frame();
    EXPECT_GT(heading(), 0.01f);  // toward the finger

    input().setMouseButton(0, false);
    input().setMouseButton(1, true);
    body->setVelocity(glm::vec3(0.0f));
    dv = stepVelocityChange(*body);
    EXPECT_LT(glm::dot(dv, driver->transform().forward()), 0.0f);
}

}  // namespace
}  // namespace dirtline::test
