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
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Race set-up: the profile's \"Engine\" of 1100000000.000000 is outside 0.000000 to "
                                               "1500.000000; this race uses 1500.000000"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the profile's \"OffRoad\" of -3.000000"));
    EXPECT_EQ(PlayerStats::Instance->Engine(), 1100000000);
}

}  // namespace
}  // namespace dirtline::test
