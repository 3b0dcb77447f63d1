// The track scenes are the shared race scene with a track and a speed table each: what a scene
// sets reaches its own objects, the rest is the shared scene's, references included.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "content/TrackBuilder.h"
#include "race/Level1Track1.h"
#include "race/RaceManager.h"

namespace dirtline::test {
namespace {

class TrackScenesTest : public GameFixture {};

TEST_F(TrackScenesTest, ATrackSceneIsTheSharedRaceSceneWithItsOwnTrackAndSpeeds) {
    boot();
    struct Case {
        const char* scene;
        const char* track;
        int rookie, amateur, pro;
        int laps;
    };
    for (const Case& c : {Case{"Japan", "japan", 470, 545, 570, 5}, Case{"Canada", "canada", 500, 580, 630, 5},
                          Case{"USA", "usa", 540, 625, 655, 3}}) {
        Log::clear();
        ASSERT_TRUE(engine->scenes().loadNow(c.scene));
        for (const LogEntry& e : Log::entries()) EXPECT_NE(e.level, LogLevel::Error) << c.scene << ": " << e.text;
        EXPECT_EQ(get<TrackBuilder>("Track").track, c.track);
        auto& race = get<RaceManager>("RaceManager");
        EXPECT_EQ(race.Laps, c.laps) << c.scene;
        EXPECT_EQ(race.EndGamePanel, engine->FindIncludingInactive("Canvas/EndGamePanel")) << c.scene;
        ASSERT_EQ(race.level1Track1, &get<Level1Track1>("Speeds/Rookie")) << c.scene;
        EXPECT_EQ(race.level1Track1->carSpeeds, std::vector<int>{c.rookie}) << c.scene;
        EXPECT_EQ(get<Level1Track1>("Speeds/Amateur").carSpeeds, std::vector<int>{c.amateur}) << c.scene;
        EXPECT_EQ(race.level3CarStats->carSpeeds, std::vector<int>{c.pro}) << c.scene;
    }
}

}  // namespace
}  // namespace dirtline::test
