// The parallel camera: at a fixed height, offset from one car along the world's axes, looking at
// it; the offset can be dragged with the mouse.
#include "support/CameraScene.h"
#include "cameras/ParallelCamera.h"
#include "platform/input/Input.h"

namespace dirtline::test {
namespace {

class CameraParallel : public CameraScene {
protected:
    CameraParallel() {
        input = engine->system<Input>();
        if (!input) input = &engine->addSystem(std::make_unique<Input>(*engine));
    }

    ParallelCamera& parallel(BaseController& car, bool mouse = false) {
        return rig<ParallelCamera>([&](ParallelCamera& c) {
            c.HumanPlayers.push_back(&car.transform());
            c.MouseController = mouse;
        });
    }
    Input* input = nullptr;
};

TEST_F(CameraParallel, StaysAtItsHeightAndOffsetLookingAtTheCar) {
    BaseController& car = plainCar({3, 7, 4});
    auto& r = parallel(car);
    engine->frame();
    expectNear(r.transform().position(), {3, 35, -31});
    expectNear(r.transform().forward(), glm::normalize(glm::vec3(3, 7, 4) - glm::vec3(3, 35, -31)));
    EXPECT_NEAR(r.transform().right().y, 0.0f, 1e-5f);

    // At once, whatever the car's height.
    car.transform().localPosition = {-10, -50, 0};
    engine->frame();
    expectNear(r.transform().position(), {-10, 35, -35});
    expectNear(r.transform().forward(), glm::normalize(glm::vec3(0, -85, 35)));
}

TEST_F(CameraParallel, StraightAboveTheCarItStillLooksDown) {
    BaseController& car = plainCar({1, 0, 2});
    auto& r = rig<ParallelCamera>([&](ParallelCamera& c) {
        c.BotPlayers.push_back(&car.transform());
        c.ZOffset = 0.0f;
    });
    engine->frame();
    expectNear(r.transform().position(), {1, 35, 2});
    expectNear(r.transform().forward(), {0, -1, 0});
}

TEST_F(CameraParallel, DraggingMovesTheOffsetForAsLongAsTheMouseIsHeldAway) {
    BaseController& car = plainCar({0, 0, 0});
    auto& r = parallel(car, true);
    input->setMousePosition({100, 100});
    input->setMouseButton(0, true);
    engine->frame();
    EXPECT_EQ(r.dragOrigin, glm::vec3(100, 100, 0));
    EXPECT_FLOAT_EQ(r.XOffset, 0.0f);

    // A tenth of the screen's width and height away: 0.1 x DragSpeed per update on each axis.
    input->setMousePosition({228, 172});
    engine->frame();
    EXPECT_NEAR(r.XOffset, 0.2f, 1e-5f);
    EXPECT_NEAR(r.ZOffset, -34.8f, 1e-5f);
    engine->frame();
    EXPECT_NEAR(r.XOffset, 0.4f, 1e-5f);
    expectNear(r.transform().position(), {0.4f, 35, -34.6f});

    // Released, nothing moves; a new press starts from where the mouse is now.
    input->setMouseButton(0, false);
    engine->frame();
    EXPECT_NEAR(r.XOffset, 0.4f, 1e-5f);
    input->setMouseButton(0, true);
    engine->frame();
    EXPECT_EQ(r.dragOrigin, glm::vec3(228, 172, 0));
    EXPECT_NEAR(r.XOffset, 0.4f, 1e-5f);
}

TEST_F(CameraParallel, WithoutMouseControlTheOffsetIgnoresDrags) {
    BaseController& car = plainCar({0, 0, 0});
    auto& r = parallel(car);
    input->setMouseButton(0, true);
    engine->frame();
    input->setMousePosition({600, 600});
    engine->runFrames(5);
    EXPECT_EQ(r.XOffset, 0.0f);
    EXPECT_EQ(r.ZOffset, -35.0f);
}

TEST_F(CameraParallel, PicksItsCarAgainAfterItIsDestroyed) {
    BaseController& first = plainCar({0, 0, 0});
    auto& r = parallel(first);
    engine->frame();
    engine->Destroy(first.gameObject());
    engine->frame();
    expectNear(r.transform().position(), {0, 35, -35});  // no car: the rig stays
    BaseController& second = plainCar({10, 0, 10});
    r.HumanPlayers[0] = &second.transform();
    engine->frame();
    EXPECT_EQ(r.target(), &second.transform());
    expectNear(r.transform().position(), {10, 35, -25});
}

}  // namespace
}  // namespace dirtline::test
