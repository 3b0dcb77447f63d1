// Race results: the player's prize by place and championship, race points, the standings merge
// after the first and later races, and where the back and retry buttons lead.
#include <gtest/gtest.h>

#include <limits>

#include "race/RaceResults.h"
#include "support/RaceScene.h"

namespace dirtline::test {
namespace {

using Championship = PlayerStats::ChampionshipType;

// Adds to the scene helpers of RaceScene a full grid of eight, a ranking made by hand, and one
// retry check shared by two tests.
class RaceResultsTest : public RaceScene {
protected:
    RaceResultsTest() : RaceScene("race_results") {}

    // The player and seven opponents, set up and past "GO !".
    RaceManager& eightCarRace(bool everyCarFinishes) {
        // The flag goes in inverted. Tests that pass a ranking to ShowFinalRanking themselves use
        // false; true keeps the race open after the first finisher, so that all eight can cross
        // the line.
        RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2", "RaceCar3", "RaceCar4", "RaceCar5", "RaceCar6", "RaceCar7"},
                                .firstFinisherEndsRace = !everyCarFinishes});
        go();
        return m;
    }
    // The race's cars with the player at `place` (1-based) and the opponents in grid order.
    std::vector<BaseController*> rankingWithPlayerAt(RaceManager& m, int place) {
        // Position 0 is the player, so the loop collects the opponents alone and the player is put
        // in afterwards.
        std::vector<BaseController*> out;
        for (const auto& [position, c] : m.Players())
            if (position != 0) out.push_back(c);
        // Place 5 inserts at offset 4, behind four opponents. With seven opponents `place` must be
        // 1 to 8, as an offset outside the vector is undefined behaviour.
        out.insert(out.begin() + (place - 1), m.Player(0));
        return out;
    }
    // An empty `overallBefore` means that no overall standings are stored before the race, which
    // is not the same as storing an empty map.
    void expectRetryTakesBackTheResult(int raceIndex, const std::optional<StandingsMap>& overallBefore);
};

TEST_F(RaceResultsTest, TheFirstFourPlacesPayLessFurtherDownAndMoreInEachHigherChampionship) {
    const char* const ordinals[] = {"1st", "2nd", "3rd", "4th"};
    // Empty during the Rookie round, which has nothing below it. From then on each slot holds the
    // prize of the championship checked just before, so the order of the loop matters.
    std::optional<RaceResults::Prize> below[4];  // the same place one championship down
    for (Championship c : {Championship::Rookie, Championship::Amateur, Championship::Professional}) {
        SCOPED_TRACE(static_cast<int>(c));
        // Starts at the largest int so that first place passes the "less than the place above"
        // check.
        int above = std::numeric_limits<int>::max();
        for (int place = 1; place <= 4; ++place) {
            std::optional<RaceResults::Prize> prize = RaceResults::PrizeFor(c, place);
            ASSERT_TRUE(prize) << place;
            EXPECT_GT(prize->cash, 0) << place;
            EXPECT_LT(prize->cash, above) << place;
            above = prize->cash;
            if (below[place - 1]) {
                EXPECT_GT(prize->cash, below[place - 1]->cash) << place;
            }
            below[place - 1] = prize;
            // The texts say the place and show the cash that is paid; the Amateur winner's text
            // has always ended with a blank.
            const std::string blank = c == Championship::Amateur && place == 1 ? " " : "";
            EXPECT_EQ(prize->finalPosText, std::string("Finished ") + ordinals[place - 1] + blank);
            EXPECT_EQ(prize->moneyEarnedText, "Cash : " + std::to_string(prize->cash) + "$");
        }
        // Places without a prize give an empty optional, not a prize of 0. That goes for real
        // places such as 5 and 8 as well as for impossible ones such as 0 and -1.
        for (int place : {0, -1, 5, 8, 9}) EXPECT_FALSE(RaceResults::PrizeFor(c, place)) << place;
    }
    // 3 is none of the three championships, so even a win pays nothing.
    EXPECT_FALSE(RaceResults::PrizeFor(static_cast<Championship>(3), 1));
}

TEST_F(RaceResultsTest, AmateurWinnerGetsTheTextWithTheTrailingBlankAndTheCash) {
    stats().championshipType = Championship::Amateur;
    stats().SetCurrentRaceAmateur(2);
    stats().SetCash(100);
    RaceManager& m = eightCarRace(false);
    // The ranking is handed over directly and no car has to finish: place, prize and texts follow
    // from the order of this vector.
    m.ShowFinalRanking(rankingWithPlayerAt(m, 1));
    EXPECT_EQ(m.finalPosTxt->text, "Finished 1st ");
    EXPECT_EQ(m.moneyEarned->text, "Cash : 6000$");
    EXPECT_EQ(m.prizeMoney, 6000);
    EXPECT_EQ(stats().Cash(), 6100);
    EXPECT_EQ(stats().CurrentRaceAmateur(), 3);
    // The counter of the championship being raced moves from 2 to 3, and the Rookie one stays
    // where it was.
    EXPECT_EQ(stats().CurrentRaceRookie(), 0);
    // The panel shows the ranking, one line per car, and the touch controls fade out.
    EXPECT_TRUE(m.EndGamePanel->activeSelf());
    // The line break comes before each name: two characters for "\r\n" and six for "Player" make
    // the eight compared here. It is also why eight cars give eight '\n' below.
    EXPECT_EQ(m.EndGameRanking->text.substr(0, 8), "\r\nPlayer");
    EXPECT_EQ(std::count(m.EndGameRanking->text.begin(), m.EndGameRanking->text.end(), '\n'), 8);
    EXPECT_EQ(m.touchControlCanvas->alpha, 0.0f);
}

// A stored cash near the limit (a long career, or a file changed outside the game) used to wrap
// round to a debt of two billion when a prize was paid.
TEST_F(RaceResultsTest, APrizeOverAStoredCashNearTheLimitStopsAtTheLimit) {
    constexpr int most = std::numeric_limits<std::int32_t>::max();
    // The second case lands exactly on the limit and the third would pass it by 3853. A negative
    // cash is added to as usual: -50 + 4500 = 4450.
    const struct {
        int cash, prize, after;
    } cases[] = {{100, 6000, 6100}, {most - 6000, 6000, most}, {2147483000, 4500, most}, {most, 10'000'000, most},
                 {-50, 4500, 4450}};
    for (const auto& c : cases) EXPECT_EQ(RaceResults::CashWithPrize(c.cash, c.prize), c.after) << c.cash;

    stats().SetCash(2147483000);
    RaceManager& m = eightCarRace(false);
    m.ShowFinalRanking(rankingWithPlayerAt(m, 1));
    // prizeMoney keeps the full prize although only 647 of it fits under the limit; the cap
    // applies to the stored cash alone.
    EXPECT_EQ(m.prizeMoney, 4500);
    EXPECT_EQ(stats().Cash(), most);
}

TEST_F(RaceResultsTest, FifthPlaceLeavesTextsAndCashButStillAdvancesTheRace) {
    stats().SetCash(100);
    RaceManager& m = eightCarRace(false);
    m.ShowFinalRanking(rankingWithPlayerAt(m, 5));
    // Both texts still hold what they had before the results, so a place without a prize writes
    // neither of them.
    EXPECT_EQ(m.finalPosTxt->text, "scene place");
    EXPECT_EQ(m.moneyEarned->text, "scene cash");
    EXPECT_EQ(m.prizeMoney, 0);
    EXPECT_EQ(stats().Cash(), 100);
    EXPECT_EQ(stats().CurrentRaceRookie(), 1);
}

TEST_F(RaceResultsTest, APlayerNameMissingFromTheRankingIsPaidNothing) {
    stats().SetCash(100);
    RaceManager& m = eightCarRace(false);
    // Renamed after the cars were set up, so the player's car still carries the old name and the
    // search of the ranking by name finds nothing.
    stats().SetName_("Somebody else");
    m.ShowFinalRanking(rankingWithPlayerAt(m, 6));
    EXPECT_EQ(m.finalPosTxt->text, "scene place");
    EXPECT_EQ(m.moneyEarned->text, "scene cash");
    EXPECT_EQ(m.prizeMoney, 0);
    EXPECT_EQ(stats().Cash(), 100);
    EXPECT_EQ(stats().CurrentRaceRookie(), 1);
    // Sixth place pays nothing either, so this warning is what tells a missing name from a place
    // without a prize.
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "the player \"Somebody else\" is not in the ranking; no prize is paid"));
}

TEST_F(RaceResultsTest, RacePointsFollowThePlaceTableAndOtherPlacesKeepTheValue) {
    VehicleInformation& info = widget<VehicleInformation>("Info");
    const int expected[] = {12, 10, 8, 5, 4, 3, 2, 1};
    for (int place = 1; place <= 8; ++place) {
        info.CalculateRacePoints(place);
        EXPECT_EQ(info.racePoints, expected[place - 1]) << place;
    }
    for (int place : {0, 9, -1}) {
        // 77 is not in the points table, so finding it again afterwards shows that the call wrote
        // nothing.
        info.racePoints = 77;
        info.CalculateRacePoints(place);
        EXPECT_EQ(info.racePoints, 77) << place;
    }
}

TEST_F(RaceResultsTest, JoiningSumsByNameInOrderOfFirstAppearanceAndLeavesTheArguments) {
    const StandingsMap overall{{"A", 12}, {"B", 10}};
    const StandingsMap race{{"B", 12}, {"C", 10}};
    // The race comes first in the call, yet the names of the overall standings lead the result: A
    // keeps 12, B becomes 10 + 12 = 22, and C is appended with 10.
    StandingsMap joined = RaceManager::JoinDictionaryValues(race, overall);
    EXPECT_EQ(entries(joined), entries(StandingsMap{{"A", 12}, {"B", 22}, {"C", 10}}));
    EXPECT_EQ(entries(overall), entries(StandingsMap{{"A", 12}, {"B", 10}}));
    EXPECT_EQ(entries(race), entries(StandingsMap{{"B", 12}, {"C", 10}}));
    EXPECT_EQ(entries(RaceManager::JoinDictionaryValues({{"X", 1}}, {})), entries(StandingsMap{{"X", 1}}));
}

// Every car finishes, one a frame, in an order that is not grid order; the Amateur race saves its
// points after every finisher and, being the first race, replaces the overall standings.
TEST_F(RaceResultsTest, FirstRaceWithEightFinishersSetsTheOverallStandingsToTheRacePoints) {
    stats().championshipType = Championship::Amateur;
    // Left from an earlier race as a marker. A first race must neither overwrite these race
    // standings nor let "Old" into the overall ones; both are checked at the end.
    standings().SetRaceStandingsAmateur({{"Old", 3}});
    RaceManager& m = eightCarRace(true);
    const std::vector<std::string> order{"Bot3", "Player", "Bot1", "Bot7", "Bot2", "Bot6", "Bot5", "Bot4"};
    StandingsMap expected;
    const int points[] = {12, 10, 8, 5, 4, 3, 2, 1};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        // Checked before every finish, the eighth included, so the results may not open until the
        // last car is in.
        EXPECT_FALSE(m.EndGamePanel->activeSelf());
        BaseController& c = car(m, order[i]);
        finish(m, c);
        // One frame per finisher lets the manager rank this car and save the points before the
        // next one finishes.
        engine->frame(0.01);
        EXPECT_EQ(c.FinalRank(), static_cast<int>(i) + 1);
        EXPECT_FALSE(c.IsPlaying());
        expected.set(order[i], points[i]);
        // Read back from the store, not from memory: it holds {Bot3 12} after the first finisher
        // and {Bot3 12, Player 10} after the second.
        EXPECT_EQ(entries(store().Load<StandingsMap>("RaceDictionaryAmateur")), entries(expected));
    }
    EXPECT_TRUE(m.EndGamePanel->activeSelf());
    EXPECT_FALSE(m.isPlaying());
    // Despite its name, otherPlayers holds the player's points too.
    EXPECT_EQ(entries(m.otherPlayers), entries(expected));
    EXPECT_EQ(entries(standings().OverallStandingsAmateur()), entries(expected));
    EXPECT_EQ(entries(standings().RaceStandingsAmateur()), entries(StandingsMap{{"Old", 3}}));
    EXPECT_EQ(m.finalPosTxt->text, "Finished 2nd");
    EXPECT_EQ(stats().CurrentRaceAmateur(), 1);
}

TEST_F(RaceResultsTest, LaterRaceStoresTheRaceStandingsAndAddsThemToTheOverall) {
    stats().championshipType = Championship::Professional;
    // Any index above 0 makes this a later race, whose points are added to the overall standings
    // instead of replacing them.
    stats().SetCurrentRacePro(1);
    stats().SetName_("B");
    standings().SetOverallStandingsPro({{"A", 12}, {"B", 10}});
    // build, unlike start, leaves the first frame to the test, so the opponent's name can be set
    // before that frame runs.
    RaceManager& m = build({.bots = {"RaceCar1"}, .firstFinisherEndsRace = false});
    m.opponentNames = {"C"};
    engine->frame(0.01);
    startTime = engine->time().time;
    go();
    finish(m, car(m, "B"));
    engine->frame(0.01);
    finish(m, car(m, "C"));
    engine->frame(0.01);
    EXPECT_EQ(entries(standings().RaceStandingsPro()), entries(StandingsMap{{"B", 12}, {"C", 10}}));
    // A did not race and keeps 12, B gets 10 + 12 = 22, and C enters with its 10 from this race.
    EXPECT_EQ(entries(standings().OverallStandingsPro()), entries(StandingsMap{{"A", 12}, {"B", 22}, {"C", 10}}));
    EXPECT_EQ(entries(store().Load<StandingsMap>("RaceDictionaryPro")), entries(StandingsMap{{"B", 12}, {"C", 10}}));
    EXPECT_EQ(stats().CurrentRacePro(), 2);
}

TEST_F(RaceResultsTest, ARookieRaceSavesNoRaceDictionary) {
    RaceManager& m = start({.bots = {"RaceCar1"}, .firstFinisherEndsRace = false});
    go();
    finish(m, car(m, "Bot1"));
    engine->frame(0.01);
    finish(m, car(m, "Player"));
    engine->frame(0.01);
    ASSERT_TRUE(m.EndGamePanel->activeSelf());
    EXPECT_FALSE(store().Exists("RaceDictionaryAmateur"));
    EXPECT_FALSE(store().Exists("RaceDictionaryPro"));
    // The standings are still updated in a Rookie race; it is the saving of points after each
    // finisher that is left out.
    EXPECT_EQ(entries(standings().OverallStandingsRookie()), entries(StandingsMap{{"Bot1", 12}, {"Player", 10}}));
}

TEST_F(RaceResultsTest, NinthPlaceEntersTheCarsOwnRacePoints) {
    // Set on the template before the race is built, so that the car made from it starts with 7.
    // The points table has no 7, which makes the value both a mark to find the car by and proof of
    // where its points came from.
    carTemplate("RaceCar8").GetComponent<VehicleInformation>()->racePoints = 7;
    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2", "RaceCar3", "RaceCar4", "RaceCar5", "RaceCar6",
                                     "RaceCar7", "RaceCar8"},
                            .firstFinisherEndsRace = false});
    go();
    // The opponent on RaceCar8 finishes last; which opponent name it carries depends on the shuffle.
    std::string last;
    for (const auto& [position, c] : m.Players())
        if (position != 0 && c->gameObject().GetComponent<VehicleInformation>()->racePoints == 7) last = c->gameObject().name();
    ASSERT_FALSE(last.empty());
    // The other eight finish within one frame, and their order among themselves does not matter.
    // The marked car follows a frame later, which makes it ninth.
    for (const auto& [position, c] : m.Players())
        if (c->gameObject().name() != last) finish(m, *c);
    engine->frame(0.01);
    finish(m, car(m, last));
    engine->frame(0.01);
    ASSERT_EQ(car(m, last).FinalRank(), 9);
    // There are points for eight places. For the ninth CalculateRacePoints leaves racePoints
    // alone, so the car's own 7 goes into the result.
    EXPECT_EQ(m.otherPlayers.find(last), 7);
    EXPECT_EQ(m.otherPlayers.size(), 9u);
}

TEST_F(RaceResultsTest, BackButtonLeadsToTheMenuUntilTheSeventhRaceThenToTheClosingScene) {
    struct Case {
        Championship championship;
        int indexBefore;  // the race just run
        const char* scene;
    };
    const Case cases[] = {
        {Championship::Rookie, 5, "Menu_Choose_Race_Rookie"},
        {Championship::Rookie, 6, "End_Championship"},
        {Championship::Amateur, 0, "Menu_Choose_Race_Amateur"},
        {Championship::Amateur, 6, "End_Championship"},
        {Championship::Professional, 5, "Menu_Choose_Race_Pro"},
        {Championship::Professional, 6, "End_Championship"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.championship) << ", race " << c.indexBefore);
        stats().championshipType = c.championship;
        RaceResults::SetRaceIndex(stats(), c.indexBefore);
        RaceManager& m = start({.bots = {"RaceCar1"}});
        go();
        // Showing the results advances the index before the button reads it: 5 becomes 6 and leads
        // to the menu, 6 becomes 7 and leads to the closing scene.
        m.ShowFinalRanking(m.UpdatePlayersList());
        m.BackButton->Press();
        EXPECT_EQ(engine->scenes().pendingLoad(), c.scene);
        // The manager must go before the next case starts its own race, and the frame after it
        // carries out the pending load, so that the next check does not see this case's scene.
        engine->Destroy(m.gameObject());
        engine->frame(0.01);  // the load of a scene without objects
    }
}

TEST_F(RaceResultsTest, BackButtonOutsideTheChampionshipsOnlyWarns) {
    RaceManager& m = start({});
    // Changed after the race is set up, so that only the button meets the unknown championship.
    stats().championshipType = static_cast<Championship>(3);
    m.BackButton->Press();
    EXPECT_FALSE(engine->scenes().pendingLoad());
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "In Test Mode, you can't quit current scene."));
}

// Laps of 3 s, 1 s and 2 s: the car's best lap is the fastest, and the results keep it on the
// track only where it beats the best lap stored there.
TEST_F(RaceResultsTest, TheFastestLapOfTheRaceReplacesOnlyASlowerStoredBest) {
    RaceManager& m = build({});
    m.Laps = 3;
    engine->frame(0.01);
    startTime = engine->time().time;
    go();
    const double green = engine->time().time;
    BaseController& player = car(m, "Player");
    // These are the times at which laps end, counted from GO, not lap lengths: the second lap runs
    // from 3.0 to 4.0 and is the fastest.
    for (double lapEnd : {3.0, 4.0, 6.0}) {
        // runUntil counts from startTime while `green` is engine time, hence the subtraction.
        runUntil(green - startTime + lapEnd);
        finish(m, player);
    }
    engine->frame(0.01);
    ASSERT_FALSE(m.finalRanking().empty()) << "the race did not end";
    ASSERT_TRUE(player.bestLapSeconds());
    // The tolerance allows for laps being timed in whole frames.
    EXPECT_NEAR(*player.bestLapSeconds(), 1.0f, 0.02f);
    const std::string key = "BestLap" + engine->scenes().activeSceneName();
    EXPECT_EQ(store().Load<float>(key), *player.bestLapSeconds()) << "none was stored";
    EXPECT_TRUE(m.newBestLap());

    struct Case {
        float stored;
        bool replaced;
    };
    // The last case stores exactly the lap just driven: an equal time is not a new best, so the
    // comparison has to be strict.
    for (const Case& c : {Case{1.5f, true}, Case{0.5f, false}, Case{*player.bestLapSeconds(), false}}) {
        SCOPED_TRACE(c.stored);
        stats().SetBestLap(engine->scenes().activeSceneName(), c.stored);
        m.ShowFinalRanking(m.finalRanking());
        EXPECT_EQ(m.newBestLap(), c.replaced);
        EXPECT_EQ(store().Load<float>(key), c.replaced ? *player.bestLapSeconds() : c.stored);
    }
}

// A retry after a second place in the Amateur race with this index: everything the results
// changed is as it was before them, the race standings are gone, and the track loads again.
void RaceResultsTest::expectRetryTakesBackTheResult(int raceIndex, const std::optional<StandingsMap>& overallBefore) {
    stats().championshipType = Championship::Amateur;
    stats().SetCurrentRaceAmateur(raceIndex);
    stats().SetCash(4000);
    // Without earlier standings the key itself is deleted, so that the check after the retry can
    // tell "no standings" from an empty map.
    if (overallBefore)
        standings().SetOverallStandingsAmateur(*overallBefore);
    else
        store().Delete("OverallStandingsAmateur");
    RaceManager& m = start({.bots = {"RaceCar1"}, .firstFinisherEndsRace = false});
    go();
    finish(m, car(m, "Bot1"));
    engine->frame(0.01);
    finish(m, car(m, "Player"));
    engine->frame(0.01);
    // These three stop the test if the results changed nothing, since the checks after the retry
    // would then pass without anything having been taken back.
    ASSERT_EQ(stats().CurrentRaceAmateur(), raceIndex + 1);
    ASSERT_EQ(stats().Cash(), 8500);  // second place pays 4500
    ASSERT_TRUE(store().Exists("OverallStandingsAmateur"));

    m.RetryBtn("RaceTrack");
    EXPECT_EQ(stats().CurrentRaceAmateur(), raceIndex);
    EXPECT_EQ(stats().Cash(), 4000);
    EXPECT_FALSE(store().Exists("RaceStandingsAmateur"));
    // An assertion because the load below needs the key. When there were no standings before, the
    // retry has to remove the key, not store an empty map.
    ASSERT_EQ(store().Exists("OverallStandingsAmateur"), overallBefore.has_value());
    if (overallBefore) {
        EXPECT_EQ(entries(standings().OverallStandingsAmateur()), entries(*overallBefore));
    }
    EXPECT_EQ(engine->scenes().pendingLoad(), "RaceTrack");
}

TEST_F(RaceResultsTest, RetryOfALaterRaceTakesBackItsPrizeAndItsPoints) {
    // Bot1 wins and the player is second, so the results raise the standings to Player 40 and Bot1
    // 36; the retry must bring back 30 and 24.
    expectRetryTakesBackTheResult(3, StandingsMap{{"Player", 30}, {"Bot1", 24}});
}

TEST_F(RaceResultsTest, RetryOfTheFirstRaceLeavesNoStandings) { expectRetryTakesBackTheResult(0, std::nullopt); }

TEST_F(RaceResultsTest, RetryBeforeTheResultsOnlyReloadsTheTrack) {
    stats().championshipType = Championship::Amateur;
    stats().SetCurrentRaceAmateur(3);
    stats().SetCash(4000);
    // These belong to an earlier race. A retry after the results deletes the race standings, but
    // before them there is nothing to take back, so they must survive.
    standings().SetRaceStandingsAmateur({{"Player", 5}});
    RaceManager& m = start({.bots = {"RaceCar1"}, .firstFinisherEndsRace = false});
    go();
    m.RetryBtn("RaceTrack");
    EXPECT_EQ(stats().CurrentRaceAmateur(), 3);
    EXPECT_EQ(stats().Cash(), 4000);
    EXPECT_TRUE(store().Exists("RaceStandingsAmateur"));
    EXPECT_EQ(engine->scenes().pendingLoad(), "RaceTrack");
}

}  // namespace
}  // namespace dirtline::test
