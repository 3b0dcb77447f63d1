// The camera's screen and world conversions, which the touch joystick's target camera offers.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Engine.h"
#include "platform/render/Camera.h"

namespace dirtline::test {
namespace {

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class InputCamera : public ::testing::Test {
protected:
    InputCamera() : camera(*engine.CreateGameObject("Camera").AddComponent<Camera>()) {
        camera.transform().localPosition = {1, 2, 3};
        camera.transform().setEulerAngles({0, 90, 0});  // looks along the world's +x
    }
    Engine engine;  // a 1280 x 720 screen
    Camera& camera;
};

TEST_F(InputCamera, ScreenAndWorldPointsConvertBothWays) {
    const glm::vec3 ahead{1, 0, 0};
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        camera.orthographic = ortho;
        expectNear(camera.ScreenToWorldPoint({640, 360, 10}), glm::vec3(1, 2, 3) + ahead * 10.0f);

        // The top-right corner: the half height is the orthographic size or depth * tan(30 degrees).
        float half = ortho ? 5.0f : 10.0f * std::tan(glm::radians(30.0f));
        glm::vec3 corner = camera.ScreenToWorldPoint({1280, 720, 10});
        expectNear(corner, glm::vec3(1, 2, 3) + ahead * 10.0f + glm::vec3(0, half, -half * 1280.0f / 720.0f));

        for (glm::vec3 p : {glm::vec3(0, 0, 0.5f), glm::vec3(300, 700, 40), glm::vec3(1279, 1, 99)})
            expectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(p)), p, 1e-2f);

        // The matrices a renderer would use place a world point on the same pixel.
        glm::vec3 world{9, 4, 1};
        glm::vec4 clip = camera.projectionMatrix() * camera.worldToCameraMatrix() * glm::vec4(world, 1);
        glm::vec2 pixel = (glm::vec2(clip) / clip.w + 1.0f) * 0.5f * glm::vec2(1280, 720);
        glm::vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(pixel.x, screen.x, 1e-2f);
        EXPECT_NEAR(pixel.y, screen.y, 1e-2f);
        EXPECT_NEAR(screen.z, 8.0f, 1e-4f);
    }
}

TEST_F(InputCamera, ARayStartsOnTheNearPlaneThroughThePixel) {
    Ray centre = camera.ScreenPointToRay({640, 360});
    expectNear(centre.origin, {1.3f, 2, 3});
    expectNear(centre.direction, {1, 0, 0});
    Ray corner = camera.ScreenPointToRay({1280, 720});
    glm::vec3 far = camera.ScreenToWorldPoint({1280, 720, 500});
    expectNear(glm::normalize(far - corner.origin), corner.direction);
}

}  // namespace
}  // namespace dirtline::test
