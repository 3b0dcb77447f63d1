// The race loop: the start lights and "GO !", the live ranking rule, both finish modes, cars
// finishing in the same frame, and the camera button.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "race/RaceRanking.h"
#include "support/RaceScene.h"

namespace dirtline::test {
namespace {

// A controller whose progress a test sets directly.
class RankedCar : public BaseController {
    DIRTLINE_COMPONENT(RankedCar)
public:
    // Set by the test and returned by the overrides below, so the ranking sees these numbers
    // instead of checkpoints passed.
    int score = 0;
    float distance = 0;
    int Score() const override { return score; }
    float DistanceToNextWaypoint() const override { return distance; }
    // Writes the place directly, without running a finish; 0 stands for a car still racing.
    void setFinished(int place) { _finisherPosition = place; }
};

// Adds to the race scene a car with scripted progress and queries over the lights and over the
// cars under control.
class RaceLoopTest : public RaceScene {
protected:
    RaceLoopTest() : RaceScene("race_loop") {}

    // The object stays inactive until its body, controller and progress are set, so nothing that
    // runs on activation meets a half-built car.
    RankedCar& rankedCar(const std::string& name, int finished, int score, float distance) {
        GameObject& o = engine->createUnactivated(name, nullptr, false);
        o.AddComponent<Rigidbody>();
        auto* c = o.AddComponent<RankedCar>();
        c->setFinished(finished);
        c->score = score;
        c->distance = distance;
        engine->activate(o);
        return *c;
    }
    std::vector<bool> lit(RaceManager& m) {
        std::vector<bool> out;
        for (Image* light : m.lightsArr) out.push_back(light->gameObject().activeSelf());
        return out;
    }
    // Not the opposite of allPlaying: with some cars driving and others waiting, this is true and
    // allPlaying is false. The countdown needs "none", the start needs "all", so the tests use
    // both.
    bool anyPlaying(RaceManager& m) {
        for (const auto& [position, c] : m.Players())
            if (c->IsPlaying()) return true;
        return false;
    }
    bool allPlaying(RaceManager& m) {
        for (const auto& [position, c] : m.Players())
            if (!c->IsPlaying()) return false;
        return true;
    }
};

TEST_F(RaceLoopTest, LightsComeOnEveryTwoSecondsAndControlPassesAtGo) {
    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2"}});
    struct Step {
        double at;
        std::vector<bool> lights;
        bool playing;
    };
    // Times sit 0.02 s on either side of each change: the lights move on at 2, 4 and 6 s, and
    // control passes at 6.2 s. They must ascend, since one race is run forward through the whole
    // table.
    const Step steps[] = {
        {0.0, {true, false, false, false}, false},  {1.98, {true, false, false, false}, false},
        {2.02, {false, true, false, false}, false}, {3.98, {false, true, false, false}, false},
        {4.02, {false, false, true, false}, false}, {5.98, {false, false, true, false}, false},
        {6.02, {false, false, false, true}, false}, {6.18, {false, false, false, true}, false},
        {6.22, {false, false, false, true}, true},
    };
    for (const Step& s : steps) {
        runUntil(s.at);
        SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
        EXPECT_EQ(lit(m), s.lights);
        EXPECT_EQ(m.isPlaying(), s.playing);
        EXPECT_EQ(m.lightsObj->activeSelf(), !s.playing);
        if (s.playing) EXPECT_TRUE(allPlaying(m)); else EXPECT_FALSE(anyPlaying(m));
    }
    EXPECT_EQ(m.StartGameCountdown->text, "GO !");
    EXPECT_EQ(m.Player(0)->controllerId(), 0);
    EXPECT_EQ(m.Player(1)->controllerId(), -1);
    // "GO !" stays for one second after control passes at 6.2 s, so it is still shown at 7.18 and
    // gone at 7.22.
    runUntil(7.18);
    EXPECT_TRUE(m.StartGameCountdown->gameObject().activeSelf());
    runUntil(7.22);
    EXPECT_FALSE(m.StartGameCountdown->gameObject().activeSelf());
}

TEST_F(RaceLoopTest, WithoutAResultsPanelTheRaceStartsAfterAFifthOfASecondAndNeverEnds) {
    RaceManager& m = start({.bots = {"RaceCar1"}, .withPanel = false});
    // Without the panel there is no wait for the lights: control passes at 0.2 s instead of 6.2 s.
    runUntil(0.18);
    EXPECT_FALSE(anyPlaying(m));
    runUntil(0.22);
    EXPECT_TRUE(allPlaying(m));
    finish(m, car(m, "Player"));
    engine->frame(0.01);
    EXPECT_TRUE(m.isPlaying());
    // 0 means no place was given: the finish is not acted on at all, although the player has
    // completed the race.
    EXPECT_EQ(car(m, "Player").FinalRank(), 0);
}

TEST_F(RaceLoopTest, RankingPutsFinishersFirstInPlaceOrderThenScoreThenDistance) {
    // Listed in grid order; the names give the expected ranking.
    std::vector<BaseController*> grid{
        &rankedCar("7 unfinished, score 3, far", 0, 3, 50),
        &rankedCar("2 finished second, low score", 2, 1, 90),
        &rankedCar("5 unfinished, score 3, near", 0, 3, 10),
        &rankedCar("4 unfinished, score 5", 0, 5, 80),
        &rankedCar("6 tie with 5, later on the grid", 0, 3, 10),
        &rankedCar("1 finished first", 1, 0, 0),
        &rankedCar("3 finished third", 3, 9, 0),
    };
    // The digit that opens each name is the expected place. The winner has score 0 and still
    // leads, and the second finisher with score 1 stands before an unfinished car with 5. Cars 5
    // and 6 tie on score 3 and distance 10, so they must keep their grid order.
    std::vector<std::string> names = rankedNames(RaceRanking::Sort(grid));
    // Guards the loop below, which checks only as many names as the ranking returned.
    ASSERT_EQ(names.size(), grid.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i].front(), static_cast<char>('1' + i)) << names[i];
}

TEST_F(RaceLoopTest, FirstFinisherModeEndsTheRaceInTheLeadersFrameWithoutPoints) {
    // Selects which standings, stored key and race counter the race uses; the checks below read
    // the Amateur ones.
    stats().championshipType = PlayerStats::ChampionshipType::Amateur;
    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2"}});
    go();
    // The player leads on score, then an opponent finishes.
    pass(m, car(m, "Bot1"), 1);
    pass(m, car(m, "Player"), 1);
    engine->frame(0.01);
    pass(m, car(m, "Bot2"), 2);
    // Passing the last checkpoint does not end the race by itself; the finish is noticed in the
    // next frame.
    EXPECT_FALSE(m.EndGamePanel->activeSelf());
    engine->frame(0.01);
    EXPECT_TRUE(m.EndGamePanel->activeSelf());
    EXPECT_FALSE(m.isPlaying());
    EXPECT_FALSE(anyPlaying(m));
    EXPECT_EQ(car(m, "Bot2").FinalRank(), 1);
    // Only the winner gets a final rank in this mode. The others keep 0, yet still appear in the
    // ranking text in their live order.
    EXPECT_EQ(car(m, "Bot1").FinalRank(), 0);
    EXPECT_EQ(car(m, "Player").FinalRank(), 0);
    EXPECT_TRUE(m.otherPlayers.empty());
    EXPECT_FALSE(store().Exists("RaceDictionaryAmateur"));
    EXPECT_TRUE(standings().OverallStandingsAmateur().empty());
    // Bot1 (slot 0) and the player (slot 1) passed one checkpoint each; slot 0 is nearer the next.
    EXPECT_EQ(m.EndGameRanking->text, "\r\nBot2\r\nBot1\r\nPlayer");
    // The player's place comes from the position in the list, third, not from FinalRank, which is
    // still 0.
    EXPECT_EQ(m.finalPosTxt->text, "Finished 3rd");
    // The race counts as driven even though no points were stored.
    EXPECT_EQ(stats().CurrentRaceAmateur(), 1);
}

TEST_F(RaceLoopTest, CarsFinishingInOneFrameTakePlacesInRankingOrder) {
    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2"}, .firstFinisherEndsRace = false});
    go();
    // Both complete the lap; the later car on the grid is nearer to its next checkpoint.
    BaseController& first = *m.UpdatePlayersList()[0];
    // Both cars are picked before either finishes, so the names refer to the order at the start.
    BaseController& second = *m.UpdatePlayersList()[1];
    finish(m, first);
    finish(m, second);
    second.transform().setPosition({0, 0, 90});
    engine->frame(0.01);
    // The places are the reverse of the finish calls above: within one frame the ranking decides,
    // and the car nearer to its next checkpoint comes first.
    EXPECT_EQ(second.FinalRank(), 1);
    EXPECT_EQ(first.FinalRank(), 2);
    // Holds the next place to hand out: after places 1 and 2 it is 3. The third car is still
    // driving, so the race goes on.
    EXPECT_EQ(m.currentFinisherRank(), 3);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_TRUE(m.isPlaying());
}

// Data no car can drive, or a car stuck for good, used to leave a race that never ended.
TEST_F(RaceLoopTest, ARaceWhoseCarsStopMakingProgressEndsWithThemPlacedByProgress) {
    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2"}, .firstFinisherEndsRace = false});
    // Shortens the wait so the test can step over it.
    m.StalledRaceSeconds = 5.0f;
    go();
    finish(m, car(m, "Bot2"));
    runUntil(6.3 + 3.0);
    pass(m, car(m, "Player"), 1);  // progress: the wait starts again
    // At 14.2 s, 4.9 s after the player's checkpoint at 9.3 s. Had that checkpoint not restarted
    // the wait, the race would have ended about 5 s after the start, near 11.3 s.
    runUntil(6.3 + 3.0 + 4.9);
    EXPECT_TRUE(m.isPlaying());
    EXPECT_TRUE(m.finalRanking().empty());
    runUntil(6.3 + 3.0 + 5.1);
    ASSERT_FALSE(m.isPlaying()) << "the race did not end";
    EXPECT_TRUE(m.endedWithoutProgress());
    // Bot2 has finished, the player has one checkpoint and Bot1 none. Unlike the first-finisher
    // mode, the cars that did not finish receive final ranks too.
    EXPECT_EQ(rankedNames(m.finalRanking()), (std::vector<std::string>{"Bot2", "Player", "Bot1"}));
    EXPECT_EQ(car(m, "Player").FinalRank(), 2);
    EXPECT_EQ(car(m, "Bot1").FinalRank(), 3);
    EXPECT_EQ(entries(standings().OverallStandingsRookie()).size(), 3u) << "every car scores for its place";
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "no car still racing passed a checkpoint for 5 s"));
}

TEST_F(RaceLoopTest, CameraButtonStepsOnFromTheCameraTheRaceOpenedWith) {
    struct Case {
        int profileCamera;
        int opened;                 // the rig active at the start
        std::vector<int> selected;  // the active rig after each press
    };
    // A stored camera the race does not have opens the first one.
    for (const Case& c : {Case{2, 2, {0, 1, 2, 0}}, Case{1, 1, {2, 0, 1}}, Case{0, 0, {1, 2}}, Case{5, 0, {1, 2, 0}},
                          Case{-1, 0, {1}}}) {
        SCOPED_TRACE(testing::Message() << "profile camera " << c.profileCamera);
        stats().SetCameraType(c.profileCamera);
        // Cleared per case, so a warning from an earlier camera number cannot satisfy the check
        // below.
        Log::clear();
        RaceManager& m = start({.cameras = {false, false, false}, .dynamicCameras = true});
        EXPECT_EQ(Log::contains(LogLevel::Warning, "is not one of this race's 3 cameras; camera 0 is used"),
                  c.opened != c.profileCamera);
        // Gives the index of the only active rig, -1 when there is none and -2 when there are
        // several. Neither negative value is expected by a case, so both faults fail the
        // comparison.
        auto active = [&] {
            int found = -1;
            for (std::size_t i = 0; i < m.CameraControllers.size(); ++i)
                if (m.CameraControllers[i]->gameObject().activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
            return found;
        };
        EXPECT_EQ(active(), c.opened);
        // Presses continue from the opened rig and wrap at three: from camera 2 they give 0, 1, 2,
        // 0.
        for (int expected : c.selected) {
            m.CameraChangeButton->Press();
            EXPECT_EQ(active(), expected);
        }
        go();
        // Inactive rigs must be told of the start as well, or a later press would switch to one
        // that does not know the race is running.
        for (CameraController* rig : m.cameraControllersAvailable()) EXPECT_TRUE(rig->GameHasStarted);
        // The cases share one engine, so this manager has to go before the next race is set up.
        engine->Destroy(m.gameObject());
    }
}

}  // namespace
}  // namespace dirtline::test
