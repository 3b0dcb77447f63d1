// The isometric rig: it frames the average of the followed cars, looks ahead of a single car and
// zooms with its speed, or zooms out to keep several cars in view.
#include <vector>

#include "support/CameraScene.h"
#include "cameras/IsometricCameraController.h"

namespace dirtline::test {
namespace {

class CameraIsometric : public CameraScene {
protected:
    // Late-frame updates see the cars where the frame's physics step left them.
    IsometricCameraController& isometric(std::vector<BaseController*> humans, std::vector<BaseController*> bots,
                                         bool followBots = false, glm::vec3 euler = {0, 0, 0}) {
        auto& r = rig<IsometricCameraController>(
            [&](IsometricCameraController& c) {
                c.UpdateMode = UpdateType::LateFrame;
                c.FollowBotPlayers = followBots;
                for (BaseController* h : humans) c.HumanPlayers.push_back(h ? &h->transform() : nullptr);
                for (BaseController* b : bots) c.BotPlayers.push_back(b ? &b->transform() : nullptr);
            },
            {0, 0, 0}, euler);
        r.camera().orthographic = true;
        return r;
    }
};

TEST_F(CameraIsometric, FramesTheAverageOfTheCarsItFollows) {
    BaseController& human = plainCar({2, 0, 0}, {}, {}, "Human");
    BaseController& botA = plainCar({10, 0, 0}, {}, {}, "BotA");
    BaseController& botB = plainCar({20, 0, 6}, {}, {}, "BotB");
    struct Case {
        const char* what;
        std::vector<BaseController*> humans, bots;
        bool followBots;
        glm::vec3 target;
        GameObject* single;
    };
    for (const Case& c : {
             Case{"one human, bots ignored", {&human}, {&botA, &botB}, false, {2, 0, 0}, &human.gameObject()},
             Case{"one human with the bots", {&human}, {&botA, &botB}, true, {32.0f / 3, 0, 2}, nullptr},
             Case{"no human: all bots", {}, {&botA, &botB}, false, {15, 0, 3}, nullptr},
             Case{"missing entries are skipped", {}, {nullptr, &botB}, false, {20, 0, 6}, &botB.gameObject()},
             Case{"no car at all: the origin", {}, {nullptr}, false, {0, 0, 0}, nullptr},
         }) {
        SCOPED_TRACE(c.what);
        auto& r = isometric(c.humans, c.bots, c.followBots);
        r.transform().localPosition = {5, 5, 5};
        engine->frame();
        expectNear(r.cameraTargetPosition(), c.target);
        EXPECT_EQ(r.singleTarget(), c.single);
        engine->runFrames(500);
        expectNear(r.transform().position(), c.target);
        engine->Destroy(r.gameObject());
        engine->frame();
    }
}

TEST_F(CameraIsometric, ASingleCarIsLookedAheadOfAndZoomedWithItsSpeed) {
    // Speed 5 along the car's forward (world +x): 5 x OffsetSingleCar ahead, 5 x ZoomSingleCar tall.
    BaseController& car = plainCar({0, 0, 0}, {0, 90, 0}, {5, 0, 0});
    auto& r = isometric({&car}, {});
    r.CameraMaximalSingleSize = 8.0f;
    engine->frame();
    expectNear(r.cameraTargetPosition(), car.transform().position() + glm::vec3(5, 0, 0));
    EXPECT_FLOAT_EQ(r.CorrectDampTime(), r.SingleDampTime);

    // The first step is smoothed with SingleDampTime, for the position and the size.
    glm::vec3 velocity(0.0f);
    expectNear(r.transform().position(),
               smoothDamp(glm::vec3(0.0f), r.cameraTargetPosition(), velocity, 1.0f, 0.02f), 1e-5f);
    float zoomVelocity = 0.0f;
    EXPECT_NEAR(r.camera().orthographicSize, smoothDamp(5.0f, 8.0f, zoomVelocity, 1.0f, 0.02f), 1e-5f);

    // min(CameraMaximalSingleSize, max(CameraMinimalSize, speed x ZoomSingleCar)).
    struct Case {
        float speed, size;
    };
    for (Case c : {Case{5, 8}, Case{3.5f, 7}, Case{1, 6.5f}, Case{0, 6.5f}}) {
        car.gameObject().GetComponent<Rigidbody>()->setVelocity({c.speed, 0, 0});
        engine->runFrames(600);
        EXPECT_NEAR(r.camera().orthographicSize, c.size, 1e-2f) << "speed " << c.speed;
    }
}

TEST_F(CameraIsometric, SeveralCarsAreKeptInViewInTheRigsOwnAxes) {
    // Two AI cars 10 apart along the world's z and 16 apart along its x. The screen is 16:9.
    BaseController& a = plainCar({-8, 0, -5}, {}, {}, "A");
    BaseController& b = plainCar({8, 0, 5}, {}, {}, "B");
    struct Case {
        const char* what;
        glm::vec3 euler;
        float size;
    };
    for (const Case& c : {
             // Looking along +z: the cars differ in screen x only, 8 / (16/9) = 4.5, plus the edge 4.
             Case{"level", {0, 0, 0}, 8.5f},
             // Looking down: the world's z is the screen's y, so half the z spread (5) counts.
             Case{"from above", {90, 0, 0}, 9.0f},
         }) {
        SCOPED_TRACE(c.what);
        auto& r = isometric({}, {&a, &b}, false, c.euler);
        engine->frame();
        EXPECT_NEAR(r.EvaluateNewSize(), c.size, 1e-4f);
        engine->runFrames(300);
        EXPECT_FLOAT_EQ(r.CorrectDampTime(), r.DampTime);
        EXPECT_NEAR(r.camera().orthographicSize, c.size, 1e-3f);
        engine->Destroy(r.gameObject());
        engine->frame();
    }

    // Cars close together still get CameraMinimalSize.
    a.transform().localPosition = {-1, 0, 0};
    b.transform().localPosition = {1, 0, 0};
    auto& r = isometric({}, {&a, &b});
    engine->runFrames(300);
    EXPECT_NEAR(r.camera().orthographicSize, 6.5f, 1e-3f);
}

TEST_F(CameraIsometric, ADestroyedCarDropsOutOfTheFraming) {
    BaseController& a = plainCar({-4, 0, 0}, {}, {}, "A");
    BaseController& b = plainCar({4, 0, 0}, {}, {}, "B");
    auto& r = isometric({&a, &b}, {});
    engine->frame();
    EXPECT_EQ(r.singleTarget(), nullptr);
    engine->Destroy(b.gameObject());
    engine->frame();
    engine->frame();
    // Two human entries with one gone: the rule names BotPlayers[0]; with none the counted car stands in.
    EXPECT_EQ(r.singleTarget(), &a.gameObject());
    expectNear(r.cameraTargetPosition(), {-4, 0, 0});
}

TEST_F(CameraIsometric, TheViewPullsOutWhileThePlayersCarBoosts) {
    BaseController& car = plainCar({0, 0, 0});
    auto& r = isometric({&car}, {});
    engine->runFrames(600);
    const float plain = r.camera().orthographicSize;
    car.BoostActionButtonDown(1.0f);
    engine->runSeconds(car.boostCooldown);  // eased in, and the size smoothed toward it
    EXPECT_GT(r.camera().orthographicSize, plain * (1.0f + r.BoostPullOut * 0.5f));
    EXPECT_LE(r.camera().orthographicSize, plain * (1.0f + r.BoostPullOut) + 1e-3f);
    engine->runFrames(600);
    EXPECT_NEAR(r.camera().orthographicSize, plain, 1e-2f);
}

}  // namespace
}  // namespace dirtline::test
