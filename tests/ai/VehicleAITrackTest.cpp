// The shipped car template driven by its AI alone around the test track's racing line.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "ai/VehicleAI.h"
#include "platform/scene/Resources.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {
namespace {

class VehicleAITrackTest : public GameFixture {
protected:
    VehicleAITrackTest() : GameFixture("ai-track") {
        start();
        EXPECT_TRUE(engine->scenes().loadNow("TestTrack"));
        engine->time().targetFrameRate = 50;  // one fixed step a frame
    }
    ~VehicleAITrackTest() override {
        for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
    }

    // Puts the template on the first grid slot turned by `yawDegrees` and lets its AI drive a lap.
    void lapFrom(float yawDegrees) {
        GameObject* buggy = engine->resources().Load("vehicles/Buggy");
        ASSERT_NE(buggy, nullptr);
        GameObject* slot = engine->Find("StartGrid/Slot0");
        ASSERT_NE(slot, nullptr);
        GameObject& o = engine->Instantiate(*buggy, slot->transform().position() + glm::vec3(0, 1.0f, 0),
                                            eulerDegrees({0, yawDegrees, 0}));
        o.GetComponent<VehicleAI>()->Active = true;  // before its first frame, when the AI sets itself up
        auto& car = *o.GetComponent<SolidController>();
        int respawns = 0;
        auto counting = car.OnRespawn.Subscribe([&] { ++respawns; });
        car.EnableControls(-1);

        const double begin = engine->time().time;
        float lowestUp = 1;
        while (car.CurrentLap() < 1 && engine->time().time - begin < 90) {
            engine->frame();
            lowestUp = std::min(lowestUp, car.HorizontalAngle());
        }
        const double lap = engine->time().time - begin;
        std::printf("facing %.0f: AI lap in %.1f s, %d respawns, lowest up %.2f\n", yawDegrees, lap, respawns,
                    lowestUp);
        EXPECT_EQ(car.CurrentLap(), 1) << "stuck before checkpoint " << car.currentWaypoint();
        EXPECT_LT(lap, 40.0);
        EXPECT_LE(respawns, 2);
    }
};

TEST_F(VehicleAITrackTest, VehicleAIDrivesTheBuggyRoundTheOvalAlone) { lapFrom(0); }

// Facing backwards the AI must first back round toward its line.
TEST_F(VehicleAITrackTest, VehicleAITurnsTheBuggyRoundFromTheWrongWayAndLaps) { lapFrom(180); }

}  // namespace
}  // namespace dirtline::test
