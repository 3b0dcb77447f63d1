// The chase camera: behind and above one car, looking at a point above it that shifts with the
// steering.
#include <cmath>
#include <vector>

#include "support/CameraScene.h"
#include "cameras/ThirdPersonCameraController.h"

namespace dirtline::test {
namespace {

// Notes where the watched transform is in each frame's update, after the physics steps.
class Probe : public Behaviour {
    DIRTLINE_COMPONENT(Probe)
public:
    Transform* watched = nullptr;
    std::vector<glm::vec3> seen;
    void Update() override { seen.push_back(watched->position()); }
};

class CameraChase : public CameraScene {
protected:
    ThirdPersonCameraController& chase(BaseController* human, BaseController* bot = nullptr,
                                       UpdateType mode = UpdateType::PhysicsStep) {
        return rig<ThirdPersonCameraController>([&](auto& c) {
            c.UpdateMode = mode;
            if (human) c.HumanPlayers.push_back(&human->transform());
            if (bot) c.BotPlayers.push_back(&bot->transform());
        });
    }
    // The camera's view direction and up, for an upright look at `point`.
    void expectLooksAt(const Transform& camera, glm::vec3 point) {
        expectNear(camera.forward(), glm::normalize(point - camera.position()));
        EXPECT_NEAR(camera.right().y, 0.0f, 1e-4f) << "the view is not upright";
        EXPECT_GT(camera.up().y, 0.0f);
    }
};

TEST_F(CameraChase, RestsBehindAndAboveTheCarLookingAboveIt) {
    struct Case {
        glm::vec3 position, euler, camera, look;
    };
    for (const Case& c : {
             Case{{0, 0, 0}, {0, 0, 0}, {0, 2.5f, -5.5f}, {0, 2, 0}},
             Case{{10, 1, 3}, {0, 90, 0}, {4.5f, 3.5f, 3}, {10, 3, 3}},  // facing +x
             // Nose up 90 degrees: the car's up is the world's -z, its forward the world's +y.
             Case{{0, 0, 0}, {-90, 0, 0}, {0, -5.5f, -2.5f}, {0, 0, -2}},
         }) {
        SCOPED_TRACE(testing::Message() << "car turned " << c.euler.x << ", " << c.euler.y);
        BaseController& car = plainCar(c.position, c.euler);
        auto& r = chase(&car);
        engine->runFrames(50);
        expectNear(r.targetPosition(), c.camera);
        expectNear(view(r).position(), c.camera);
        expectNear(r.lookPoint(), c.look);
        expectLooksAt(view(r), c.look);
        // The camera, not the rig, moves.
        expectNear(r.transform().position(), {0, 0, 0});
        engine->Destroy(r.gameObject());
        engine->Destroy(car.gameObject());
        engine->frame();
    }
}

TEST_F(CameraChase, SmoothsItsPositionWithDampingPosition) {
    BaseController& car = plainCar({0, 0, 0});
    auto& r = rig<ThirdPersonCameraController>([&](auto& c) {
        c.HumanPlayers.push_back(&car.transform());
        c.DampingPosition = 0.5f;
    });
    engine->frame();
    glm::vec3 velocity(0.0f);
    glm::vec3 expected = smoothDamp(glm::vec3(0.0f), glm::vec3(0, 2.5f, -5.5f), velocity, 0.5f, 0.02f);
    expectNear(view(r).position(), expected, 1e-5f);
    EXPECT_LT(glm::length(view(r).position()), 0.1f);
}

TEST_F(CameraChase, TheLookPointDriftsTowardTheSteeringSide) {
    BaseController& car = plainCar({0, 0, 0});
    car.SetCurrentSteeringAmount(1.0f);
    auto& r = chase(&car);
    engine->frame();
    // Each step covers dt x DampingSteering = 1 % of the way to car right x SteeringOffset.
    expectNear(r.targetLateralTranslation(), {5, 0, 0});
    expectNear(r.currentLateralOffset, {0.05f, 0, 0}, 1e-5f);
    engine->runFrames(99);
    EXPECT_NEAR(r.currentLateralOffset.x, 5.0f * (1.0f - std::pow(0.99f, 100.0f)), 1e-3f);
    expectNear(r.lookPoint(), r.currentLateralOffset + glm::vec3(0, 2, 0));

    // Full left steering draws it back across to the other side.
    car.SetCurrentSteeringAmount(-1.0f);
    engine->runFrames(1000);
    EXPECT_LT(r.currentLateralOffset.x, -4.9f);
    EXPECT_GT(r.currentLateralOffset.x, -5.0f);
}

TEST_F(CameraChase, PicksTheFirstHumanCarElseTheFirstBotAndPicksAgainWhenItIsGone) {
    BaseController& bot = plainCar({-20, 0, 0}, {}, {}, "Bot");
    auto& r = chase(nullptr, &bot);
    engine->frame();
    EXPECT_EQ(r.target(), &bot.transform());

    // A car reaching the human list is only followed after RefreshTargets.
    BaseController& first = plainCar({0, 0, 0}, {}, {}, "First");
    r.HumanPlayers.push_back(&first.transform());
    engine->frame();
    EXPECT_EQ(r.target(), &bot.transform());
    r.RefreshTargets();
    engine->frame();
    EXPECT_EQ(r.target(), &first.transform());

    // The player's car destroyed: the lists and the target are cleared with it, and the car put
    // back in the list is picked on the next update.
    engine->Destroy(first.gameObject());
    engine->frame();
    EXPECT_EQ(r.target(), nullptr);
    EXPECT_EQ(r.HumanPlayers[0], nullptr);
    BaseController& second = plainCar({30, 0, 0}, {}, {}, "Second");
    second.SetCurrentSteeringAmount(1.0f);
    r.HumanPlayers[0] = &second.transform();
    engine->runFrames(50);
    EXPECT_EQ(r.target(), &second.transform());
    expectNear(view(r).position(), {30, 2.5f, -5.5f});
    EXPECT_GT(r.currentLateralOffset.x, 0.0f) << "the new car's controller was not taken";
}

TEST_F(CameraChase, WithNoCarTheCameraStaysWhereItIs) {
    auto& r = chase(nullptr);
    view(r).localPosition = {1, 2, 3};
    engine->runFrames(10);
    expectNear(view(r).position(), {1, 2, 3});
    EXPECT_EQ(r.target(), nullptr);
}

TEST_F(CameraChase, InLateFrameModeTheCameraMovesOnlyLateInTheFrame) {
    BaseController& car = plainCar({0, 0, 0});
    auto& r = chase(&car, nullptr, UpdateType::LateFrame);
    // After the frame's physics step the camera is still where the last late update left it.
    GameObject& p = engine->CreateGameObject("Probe");
    auto* probe = p.AddComponent<Probe>();
    probe->watched = &view(r);
    engine->frame();
    ASSERT_EQ(probe->seen.size(), 1u);
    expectNear(probe->seen[0], {0, 0, 0});
    glm::vec3 afterFirstFrame = view(r).position();
    EXPECT_GT(glm::length(afterFirstFrame), 0.0f);
    engine->frame();
    expectNear(probe->seen[1], afterFirstFrame, 1e-6f);
}

// While the boost pushes the view widens by BoostFieldOfView, eased in and out over
// BoostEaseSeconds, also on an upright screen whose view is already at MaximalFieldOfView.
TEST_F(CameraChase, TheViewWidensWhileTheCarBoostsAndNarrowsAfter) {
    BaseController& car = plainCar({0, 0, 0});
    auto& r = chase(&car);
    engine->runFrames(5);
    const float plain = r.camera().fieldOfView;
    car.BoostActionButtonDown(1.0f);
    engine->runSeconds(r.BoostEaseSeconds / 2);
    EXPECT_GT(r.camera().fieldOfView, plain);
    EXPECT_LT(r.camera().fieldOfView, plain + r.BoostFieldOfView);
    engine->runSeconds(1.0);
    EXPECT_NEAR(r.camera().fieldOfView, plain + r.BoostFieldOfView, 1e-3f);
    engine->runSeconds(car.boostCooldown + r.BoostEaseSeconds);
    EXPECT_NEAR(r.camera().fieldOfView, plain, 1e-3f);

    engine->runSeconds(car.boostCooldown);  // the first boost's later timers would end a new one
    engine->setScreenSize({1080, 2340});
    engine->runFrames(5);
    EXPECT_NEAR(r.camera().fieldOfView, r.MaximalFieldOfView, 1e-3f);
    car.BoostActionButtonDown(1.0f);
    engine->runSeconds(1.0);
    EXPECT_NEAR(r.camera().fieldOfView, r.MaximalFieldOfView + r.BoostFieldOfView, 1e-3f);
}

}  // namespace
}  // namespace dirtline::test
