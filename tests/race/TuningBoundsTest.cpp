// A profile edited outside the game keeps its values ("used unchanged"), but a race cannot run
// on an engine force of a billion: the race set-up bounds the player's car and says so, and the
// race ends as any other.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"
#include "profile/SaveStore.h"

namespace dirtline::test {
namespace {

TEST(TuningBoundsTest, AnEngineOfABillionIsBoundedForTheRaceAndLeftInTheProfile) {
    const std::filesystem::path folder = freshFolder("tuning-bounds");
    SaveStore(folder).Save(1100000000, "Engine");
    SaveStore(folder).Save(-3.0f, "OffRoad");
    Log::clear();
    Random::seed(7);
    EngineConfig config;
    config.persistentDataPath = folder;
    Engine engine(config);
    registerGameComponents(engine);
    AutoplayRace autoplay;
    autoplay.settings.scene = "Canada";
    ASSERT_FALSE(autoplay.prepare(engine));
    ASSERT_TRUE(engine.scenes().loadNow("Preload"));
    const AutoplayRace::Result result = autoplay.race(engine);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Race set-up: the profile's \"Engine\" of 1100000000.000000 is outside 300.000000 to "
                                               "1500.000000; this race uses 1500.000000"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the profile's \"OffRoad\" of -3.000000"));
    EXPECT_EQ(PlayerStats::Instance->Engine(), 1100000000);
}

// Every value at its worst: a car with no engine, grip, steering or dampers, an off-road penalty
// of 100 and a boost gauge that never refills. Each is brought to its bound, so the player's car
// still finishes and a race that waits for every car ends.
TEST(TuningBoundsTest, AProfileAtItsWorstStillFinishesTheRace) {
    const std::filesystem::path folder = freshFolder("tuning-worst");
    SaveStore(folder).Save(-5, "Engine");
    SaveStore(folder).Save(0.0f, "Grip");
    SaveStore(folder).Save(0, "Handling");
    SaveStore(folder).Save(100.0f, "OffRoad");
    SaveStore(folder).Save(0, "Suspension");
    SaveStore(folder).Save(-5.0f, "BoostTime");
    Log::clear();
    Random::seed(7);
    EngineConfig config;
    config.persistentDataPath = folder;
    Engine engine(config);
    registerGameComponents(engine);
    AutoplayRace autoplay;
    autoplay.settings.scene = "Canada";
    ASSERT_FALSE(autoplay.prepare(engine));
    ASSERT_TRUE(engine.scenes().loadNow("Preload"));
    const AutoplayRace::Result result = autoplay.race(engine);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.cars.size(), 8u);
    ASSERT_GE(result.playerPlace, 1);
    const AutoplayRace::Car& player = result.cars[static_cast<std::size_t>(result.playerPlace - 1)];
    EXPECT_TRUE(player.raceSeconds) << "the player's car never finished";
    EXPECT_GT(player.boosts, 0) << "the gauge refilled";
    for (const char* key : {"\"Engine\" of -5", "\"Grip\" of 0", "\"Handling\" of 0", "\"OffRoad\" of 100",
                            "\"Suspension\" of 0", "\"BoostTime\" of -5"})
        EXPECT_TRUE(Log::contains(LogLevel::Error, std::string("Race set-up: the profile's ") + key)) << key;
}

}  // namespace
}  // namespace dirtline::test
