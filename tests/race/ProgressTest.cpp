// A car's own progress: checkpoints in order, laps and the finish on closed and open tracks,
// and the boost, jump and loop zones it drives through.
#include <gtest/gtest.h>

#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

class ProgressTest : public VehicleScene {
protected:
    ProgressTest() : VehicleScene("progress") {}

    // A floating car with a plain controller, awake and started.
    BaseController& floatingCar(glm::vec3 position = {0, 10, 0}, std::function<void(BaseController&)> tune = {},
                                float drag = 0.0f) {
        BaseController& c = car({.name = "Car" + std::to_string(++_cars), .position = position, .mass = 2.0f,
                                 .drag = drag, .solid = false, .tune = std::move(tune)});
        engine->frame();
        return c;
    }
    // Passes checkpoints by index; −1 is a "Checkpoint" volume the race manager does not list.
    void pass(BaseController& car, RaceManager& manager, const std::vector<int>& indices) {
        for (int i : indices)
            car.OnTriggerEnter(i < 0 ? *stray : checkpoint(manager, static_cast<std::size_t>(i)));
    }
    std::vector<glm::vec3> checkpointRow(int count) {
        std::vector<glm::vec3> out;
        for (int i = 0; i < count; ++i) out.push_back({0, 0, 100.0f + 20.0f * i});
        return out;
    }
    void teleport(BaseController& car, glm::vec3 to) {
        car.transform().setPosition(to);
        engine->frame();
    }

    Collider* stray = nullptr;

private:
    int _cars = 0;
};

TEST_F(ProgressTest, OnlyTheNextCheckpointOfTheListCounts) {
    struct Case {
        std::vector<int> passed;
        int next, lastCrossed, lap;
    };
    const Case cases[] = {
        {{2}, 0, -1, 0},
        {{0, 2}, 1, 0, 0},        // 2 before 1
        {{0, 2, 1, 2}, 3, 2, 0},  // then 1 and 2 in order
        {{0, 0}, 1, 0, 0},        // the one just passed, again
        {{0, -1}, 1, 0, 0},       // a volume tagged "Checkpoint" but not listed
        {{0, 1, 2, 3}, 0, -1, 1}, // the last one completes the lap
        {{0, 1, 2, 3, 3, 2}, 0, -1, 1},
    };
    RaceManager& manager = raceManager(checkpointRow(4));
    stray = volume("Stray", "Checkpoint", {0, 0, -100}).GetComponent<Collider>();
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.passed));
        BaseController& car = floatingCar({x += 10, 10, 0});
        pass(car, manager, c.passed);
        EXPECT_EQ(car.currentWaypoint(), c.next);
        EXPECT_EQ(car.lastWaypointCrossed(), c.lastCrossed);
        EXPECT_EQ(car.CurrentLap(), c.lap);
        EXPECT_EQ(car.Score(), 4 * c.lap + c.next);
    }
}

TEST_F(ProgressTest, AClosedTrackIsDrivenLapsTimesAnOpenOneOnce) {
    struct Case {
        bool closed;
        int laps, finishScore;
    };
    for (const Case& c : {Case{true, 3, 30}, Case{false, 3, 10}, Case{true, 1, 10}}) {
        SCOPED_TRACE(testing::Message() << (c.closed ? "closed, " : "open, ") << c.laps << " laps");
        RaceManager& manager = raceManager(checkpointRow(10), c.laps, c.closed);
        BaseController& car = floatingCar();
        EXPECT_NEAR(car.DistanceToNextWaypoint(), glm::distance(glm::vec3(0, 10, 0), glm::vec3(0, 0, 100)), 1e-3f);
        while (car.Score() < c.finishScore) {
            EXPECT_FALSE(car.HasJustFinished(2)) << car.Score();
            pass(car, manager, {car.currentWaypoint()});
        }
        EXPECT_EQ(car.CurrentLap(), c.finishScore / 10);
        EXPECT_EQ(car.currentWaypoint(), 0);
        EXPECT_TRUE(car.HasJustFinished(2));
        EXPECT_EQ(car.FinalRank(), 2);
        EXPECT_FALSE(car.HasJustFinished(1));  // a car finishes once
        EXPECT_EQ(car.FinalRank(), 2);
        engine->Destroy(manager.gameObject());
        engine->Destroy(car.gameObject());
        for (GameObject* cp : manager.Checkpoints) engine->Destroy(*cp);
        engine->frame();
    }
}

TEST_F(ProgressTest, WithoutARaceManagerOrCheckpointsThereIsNoProgress) {
    GameObject& cp = volume("Checkpoint", "Checkpoint", {0, 0, 100});
    BaseController& loose = floatingCar();
    loose.OnTriggerEnter(*cp.GetComponent<Collider>());
    EXPECT_EQ(loose.Score(), 0);
    EXPECT_EQ(loose.CurrentLap(), 0);
    EXPECT_EQ(loose.DistanceToNextWaypoint(), 0.0f);

    // An empty checkpoint list makes the target 0: the first finish test finishes the car.
    raceManager({});
    BaseController& racer = floatingCar({20, 10, 0});
    EXPECT_TRUE(racer.HasJustFinished(1));
}

TEST_F(ProgressTest, DrivingThroughTheVolumesCountsThemThroughThePhysics) {
    RaceManager& manager = raceManager(checkpointRow(3));
    BaseController& car = floatingCar();
    teleport(car, manager.Checkpoints[1]->transform().position());  // out of order
    EXPECT_EQ(car.currentWaypoint(), 0);
    for (int i : {0, 1, 2}) teleport(car, manager.Checkpoints[i]->transform().position());
    EXPECT_EQ(car.CurrentLap(), 1);
    EXPECT_EQ(car.currentWaypoint(), 0);
    EXPECT_EQ(car.lastWaypointCrossed(), -1);
}

TEST_F(ProgressTest, APadPushesInEveryStepSpentInItAndLeavingItEndsTheBoost) {
    struct Case {
        const char* tag;
        glm::vec3 push;  // per step: BoostForce 1 ÷ mass 2, along the car's own axis
    };
    // The car faces +x, so its forward is not the world's.
    for (const Case& c : {Case{"SpeedBoost", {0.5f, 0, 0}}, Case{"JumpBoost", {0, 0.5f, 0}}}) {
        SCOPED_TRACE(c.tag);
        GameObject& pad = volume(c.tag, c.tag, {100, 0, 0}, {20, 20, 20});
        BaseController& car = floatingCar({0, 10, 0}, [](BaseController& b) { b.hasCooldown = false; });
        car.transform().setRotation(yaw(90));
        Rigidbody& body = *car.gameObject().GetComponent<Rigidbody>();
        car.transform().setPosition({100, 0, 0});
        engine->runFrames(5);  // the step it enters in counts
        EXPECT_NEAR(glm::distance(body.velocity(), 5.0f * c.push), 0.0f, 1e-4f);
        EXPECT_TRUE(car.IsOnSpeedBoost());

        car.transform().setPosition({-100, 0, 0});
        body.setVelocity(glm::vec3(0.0f));
        engine->runFrames(2);
        EXPECT_FALSE(car.IsOnSpeedBoost());
        EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
        engine->Destroy(pad);
        engine->Destroy(car.gameObject());
        engine->frame();
    }
}

TEST_F(ProgressTest, LeavingALoopZoneRestoresTheDragOfCreationNotOfEntry) {
    volume("Loop", "LoopZone", {100, 0, 0}, {20, 20, 20});
    BaseController& car = floatingCar({0, 10, 0}, [](BaseController& b) { b.RigidBodyDragInLoop = 2.0f; }, 0.3f);
    Rigidbody& body = *car.gameObject().GetComponent<Rigidbody>();
    body.setDrag(0.7f);
    teleport(car, {100, 0, 0});
    EXPECT_FLOAT_EQ(body.drag(), 2.0f);
    teleport(car, {-100, 0, 0});
    EXPECT_FLOAT_EQ(body.drag(), 0.3f);
}

}  // namespace
}  // namespace dirtline::test
