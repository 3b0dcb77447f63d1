// The shipped car template on the test track: how it rests, accelerates, tops out, and whether it
// drives a whole lap upright when steered only through the named input axes, as a gamepad would.
#include <cmath>

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Resources.h"
#include "race/RaceManager.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {
namespace {

class CarTemplateTest : public GameFixture {
protected:
    CarTemplateTest() : GameFixture("car-template") {
        start();
        EXPECT_TRUE(engine->scenes().loadNow("TestTrack"));
        engine->time().targetFrameRate = 50;  // one fixed step a frame
    }
    ~CarTemplateTest() override {
        // The track and the template load, and the car drives, without a warning or an error.
        for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
    }

    SolidController& spawn(glm::vec3 position, float yawDegrees) {
        GameObject* buggy = engine->resources().Load("vehicles/Buggy");
        EXPECT_NE(buggy, nullptr);
        GameObject& car = engine->Instantiate(*buggy, position, eulerDegrees({0, yawDegrees, 0}));
        return *car.GetComponent<SolidController>();
    }

    // Writes the devices behind "Player1Horizontal" (left stick, with its dead zone) and
    // "Player1Vertical" (the triggers), then runs a frame.
    void drive(float steer, float gas) {
        Input& input = *engine->system<Input>();
        float stick = steer == 0.0f ? 0.0f : std::copysign(0.2f + 0.8f * std::min(1.0f, std::abs(steer)), steer);
        input.setGamepadAxis("leftx", stick);
        input.setGamepadAxis("righttrigger", gas > 0 ? 0.1f + 0.9f * gas : 0.0f);
        input.setGamepadAxis("lefttrigger", gas < 0 ? 0.1f + 0.9f * -gas : 0.0f);
        engine->frame();
    }
};

// A straight lane across the north of the test track, clear of the oval and the test area.
constexpr float laneZ = 120.0f;

TEST_F(CarTemplateTest, RestsLevelOnItsSpringsWithoutBouncing) {
    SolidController& car = spawn({-100, 1.0f, laneZ}, 90);
    car.EnableControls(0);
    float lowest = 10, highest = -10;
    for (int i = 0; i < 150; ++i) drive(0, 0);  // settle for 3 s
    for (int i = 0; i < 50; ++i) {
        drive(0, 0);
        float y = car.transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    RecordProperty("restHeight", std::to_string(lowest));
    EXPECT_NEAR(lowest, 0.85f, 0.05f);       // origin above the ground at rest
    EXPECT_LT(highest - lowest, 0.005f);     // still
    EXPECT_GT(car.HorizontalAngle(), 0.999f);
    EXPECT_TRUE(car.IsGrounded());
}

TEST_F(CarTemplateTest, AcceleratesToATopSpeedThatSuitsShortTracks) {
    SolidController& car = spawn({-180, 1.0f, laneZ}, 90);
    car.EnableControls(0);
    for (int i = 0; i < 50; ++i) drive(0, 0);
    float toTwenty = -1;
    for (int i = 1; i <= 400 && car.transform().position().x < 190; ++i) {
        drive(0, 1);
        if (toTwenty < 0 && car.Speed() >= 20) toTwenty = i * 0.02f;
    }
    float top = car.Speed();
    std::printf("0 to 20: %.2f s, top speed %.1f\n", toTwenty, top);
    EXPECT_GT(toTwenty, 0.3f);
    EXPECT_LT(toTwenty, 3.0f);
    EXPECT_GT(top, 30.0f);
    EXPECT_LT(top, 50.0f);
    EXPECT_GT(car.HorizontalAngle(), 0.95f);
}

TEST_F(CarTemplateTest, TurnsHardAtTopSpeedWithoutRollingOver) {
    SolidController& car = spawn({0, 1.0f, -125}, 90);  // the open ground south of the oval
    car.EnableControls(0);
    for (int i = 0; i < 150; ++i) drive(0, 1);
    ASSERT_GT(car.Speed(), 30.0f);
    float lowestUp = 1;
    glm::vec3 headingBefore = car.transform().forward();
    for (int i = 0; i < 100; ++i) {
        drive(1, 1);
        lowestUp = std::min(lowestUp, car.HorizontalAngle());
    }
    float turned = glm::degrees(std::acos(glm::clamp(glm::dot(headingBefore, car.transform().forward()), -1.0f, 1.0f)));
    std::printf("turned %.0f degrees in 2 s, lowest up %.3f\n", turned, lowestUp);
    EXPECT_GT(turned, 60.0f);
    EXPECT_GT(lowestUp, 0.9f);
}

TEST_F(CarTemplateTest, ClimbsAndLandsTheRampUpright) {
    SolidController& car = spawn({90, 1.0f, -80}, 0);  // heading +z up the east ramp
    car.EnableControls(0);
    float highest = 0, lowestUp = 1;
    bool flew = false;
    for (int i = 0; i < 200; ++i) {
        drive(0, i < 120 ? 1.0f : 0.0f);
        highest = std::max(highest, car.transform().position().y);
        flew = flew || !car.IsGrounded();
        lowestUp = std::min(lowestUp, car.HorizontalAngle());
    }
    std::printf("ramp: highest %.1f, lowest up %.2f\n", highest, lowestUp);
    EXPECT_TRUE(flew);
    EXPECT_GT(highest, 2.5f);
    EXPECT_GT(lowestUp, 0.5f);
    for (int i = 0; i < 100; ++i) drive(0, -1);  // and it stops on its wheels
    EXPECT_TRUE(car.IsGrounded());
    EXPECT_GT(car.HorizontalAngle(), 0.95f);
    EXPECT_GT(car.transform().position().z, -30.0f);
}

// From the same speed on the flat lane, full gas all along: the ground covered over one boost's
// length with the boost button's boost against without it. Out of a corner and at top speed, where
// the drag holds the car back most.
TEST_F(CarTemplateTest, TheBoostButtonCoversAFifthMoreGroundOverTheBoost) {
    struct Case {
        float fromSpeed;
        float minimalGain;
    };
    for (Case c : {Case{20.0f, 1.2f}, Case{38.0f, 1.2f}}) {
        SCOPED_TRACE(c.fromSpeed);
        float covered[2] = {0, 0};
        for (int boosted : {0, 1}) {
            SolidController& car = spawn({-180, 1.0f, laneZ}, 90);
            car.EnableControls(0);
            for (int i = 0; i < 50; ++i) drive(0, 0);
            for (int i = 0; i < 400 && car.Speed() < c.fromSpeed; ++i) drive(0, 1);
            ASSERT_GE(car.Speed(), c.fromSpeed);
            const float from = car.transform().position().x;
            if (boosted) car.BoostActionButtonDown(1.0f);
            const int steps = static_cast<int>(std::lround(car.boostCooldown / 0.02f));
            for (int i = 0; i < steps; ++i) drive(0, 1);
            covered[boosted] = car.transform().position().x - from;
            engine->Destroy(car.gameObject());
            engine->frame();
        }
        std::printf("from %.0f: %.1f without, %.1f with the boost (x%.2f)\n", c.fromSpeed, covered[0], covered[1],
                    covered[1] / covered[0]);
        EXPECT_GE(covered[1], covered[0] * c.minimalGain);
    }
}

TEST_F(CarTemplateTest, DrivesAWholeLapUprightThroughTheNamedAxes) {
    GameObject* slot = engine->Find("StartGrid/Slot0");
    ASSERT_NE(slot, nullptr);
    SolidController& car = spawn(slot->transform().position() + glm::vec3(0, 1.0f, 0), 0);
    car.EnableControls(0);
    const auto& checkpoints = engine->FindObjectOfType<RaceManager>()->Checkpoints;
    float lowestUp = 1;
    int frames = 0;
    while (car.CurrentLap() < 1 && frames < 50 * 120) {
        glm::vec3 target = checkpoints.at(static_cast<std::size_t>(car.currentWaypoint()))->transform().position();
        glm::vec3 to = target - car.transform().position();
        glm::vec3 forward = car.transform().forward();
        float error = glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z));
        while (error > 180) error -= 360;
        while (error < -180) error += 360;
        drive(glm::clamp(error / 25.0f, -1.0f, 1.0f), std::abs(error) > 45 ? 0.3f : 1.0f);
        lowestUp = std::min(lowestUp, car.HorizontalAngle());
        ++frames;
    }
    std::printf("lap in %.1f s, lowest up %.2f\n", frames * 0.02f, lowestUp);
    EXPECT_EQ(car.CurrentLap(), 1) << "stuck before checkpoint " << car.currentWaypoint();
    EXPECT_GT(lowestUp, 0.8f);  // never tipped beyond about 37 degrees
}

}  // namespace
}  // namespace dirtline::test
