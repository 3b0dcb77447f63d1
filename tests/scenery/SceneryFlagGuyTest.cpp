// The flag marshal: the look-up of the player's car 4 s in, and the "EndRace" trigger set 6 s
// after every frame the player spends on the last lap.
#include <functional>

#include <gtest/gtest.h>

#include "scenery/FlagGuy.h"
#include "support/SceneryScene.h"

namespace dirtline::test {
namespace {

class SceneryFlagGuyTest : public SceneryScene {
protected:
    // A race with one checkpoint, so each pass of it is a lap.
    RaceManager& race(int laps) { return raceManager({{0, 0, 100}}, laps); }
    BaseController& player() { return car({.name = "Player", .position = {0, 10, 0}, .solid = false, .tag = "Player"}); }
    FlagGuy& marshal(RaceManager* manager) {
        GameObject& o = engine->createUnactivated("Marshal", nullptr, false);
        setUpAnimator(*o.AddComponent<Animator>(), {"Idle"}, {{.name = "EndRace", .type = "trigger"}});
        auto* flag = o.AddComponent<FlagGuy>();
        flag->_raceManager = manager;
        engine->activate(o);
        return *flag;
    }
    void lap(BaseController& car, RaceManager& manager) { car.OnTriggerEnter(checkpoint(manager, 0)); }

    // Runs frames until game time `until`, noting each frame in which the trigger was set (and
    // clearing it, since nothing else consumes it here).
    void runUntil(double until, FlagGuy& flag) {
        Animator& a = *flag.gameObject().GetComponent<Animator>();
        while (now() < until - eps) {
            engine->frame();
            if (a.GetBool("EndRace")) triggers.push_back(now());
            a.ResetTrigger("EndRace");
        }
    }
    // The trigger was set in every frame from `first` to `last` and in no other.
    void expectEveryFrame(double first, double last) {
        ASSERT_FALSE(triggers.empty());
        EXPECT_NEAR(triggers.front(), first, eps);
        EXPECT_NEAR(triggers.back(), last, eps);
        EXPECT_EQ(triggers.size(), static_cast<std::size_t>(std::lround((last - first) / dt)) + 1);
    }

    std::vector<double> triggers;
};

TEST_F(SceneryFlagGuyTest, InAOneLapRaceTheFirstTriggerComesTenSecondsIn) {
    RaceManager& manager = race(1);
    BaseController& car = player();
    FlagGuy& flag = marshal(&manager);

    runUntil(3.99, flag);
    EXPECT_FALSE(flag.playerFound);
    runUntil(4.0 + dt, flag);
    EXPECT_TRUE(flag.playerFound);
    EXPECT_EQ(flag._controller, &car);

    runUntil(20, flag);
    const double finished = now();
    lap(car, manager);  // CurrentLap 1 = Laps: no longer the last lap
    runUntil(40, flag);
    // Start runs in the first frame (dt); the found player is checked from the next frame.
    EXPECT_GE(triggers.front(), 10.0);
    expectEveryFrame(10.0 + 2 * dt, finished + 6);
}

TEST_F(SceneryFlagGuyTest, InAThreeLapRaceItWavesFromSixSecondsIntoTheLastLapToSixAfterIt) {
    RaceManager& manager = race(3);
    BaseController& car = player();
    FlagGuy& flag = marshal(&manager);

    runUntil(5, flag);
    lap(car, manager);
    runUntil(12, flag);
    EXPECT_TRUE(triggers.empty());
    const double lastLap = now();
    lap(car, manager);  // CurrentLap 2
    runUntil(lastLap + 9, flag);
    const double finished = now();
    lap(car, manager);  // CurrentLap 3
    runUntil(finished + 15, flag);
    expectEveryFrame(lastLap + dt + 6, finished + 6);
}

TEST_F(SceneryFlagGuyTest, MissingSceneReferencesAreErrorsAndItNeverWaves) {
    struct Case {
        const char* what;
        std::function<FlagGuy&()> build;
        const char* error;
    };
    const Case cases[] = {
        {"no player", [this]() -> FlagGuy& { return marshal(&race(1)); }, "found no object tagged \"Player\""},
        {"player without a controller",
         [this]() -> FlagGuy& {
             engine->CreateGameObject("Player").setTag("Player");
             return marshal(&race(1));
         },
         "has no BaseController"},
        {"no race manager",
         [this]() -> FlagGuy& {
             player();
             return marshal(nullptr);
         },
         "has no race manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (GameObject* root : engine->rootObjects()) engine->Destroy(*root);
        engine->frame();
        Log::clear();
        triggers.clear();
        FlagGuy& flag = c.build();
        runUntil(now() + 15, flag);
        EXPECT_TRUE(Log::contains(LogLevel::Error, c.error));
        EXPECT_TRUE(triggers.empty());
    }
}

TEST_F(SceneryFlagGuyTest, DestroyingThePlayersCarClearsTheReference) {
    RaceManager& manager = race(1);
    BaseController& car = player();
    FlagGuy& flag = marshal(&manager);
    runUntil(5, flag);
    const double destroyed = now();
    engine->Destroy(car.gameObject());
    runUntil(20, flag);
    EXPECT_EQ(flag._controller, nullptr);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "lost the player's car"));
    // Only the sequences started while the car was there still end in a trigger; it goes at the
    // end of the frame after the Destroy call.
    expectEveryFrame(10.0 + 2 * dt, destroyed + dt + 6);
}

}  // namespace
}  // namespace dirtline::test
