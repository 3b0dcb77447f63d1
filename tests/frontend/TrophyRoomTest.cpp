// The trophy room: the player's final place from the overall standings, the result and reset
// tables of every championship, and the way back to the main menu.
#include <gtest/gtest.h>

#include "support/FillingDisk.h"
#include "support/GameFixture.h"
#include "content/CarPaint.h"
#include "frontend/TrophyRoom.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"

namespace dirtline::test {
namespace {

using Championship = PlayerStats::ChampionshipType;

// Ends championships in the End_Championship scene and checks what the room shows, pays, unlocks
// and resets. openRoom() boots the game, puts counters, standings, championship and track into a
// known state, notes the cash and loads the scene; the tests then compare the scene, PlayerStats
// and the store with that state. The room has done its work when openRoom() returns, so whatever a
// test wants in place, such as an unlock flag, is saved before the call. The name tables here are
// indexed by championship or by podium step, so their order matters.
const char* const counterKeys[] = {"CurrentRaceRookie", "CurrentRaceAmateur", "CurrentRacePro"};
// The first index is the championship, in the order of counterKeys; the second is 0 for the race
// standings and 1 for the overall ones. openRoom() casts ChampionshipType to this index, so the
// rows must follow the values of that enum.
const char* const standingsKeys[][2] = {{"RaceStandingsRookie", "OverallStandingsRookie"},
                                        {"RaceStandingsAmateur", "OverallStandingsAmateur"},
                                        {"RaceStandingsPro", "OverallStandingsPro"}};
// Endings of the scene's object names, by place counted from 0: place 0 belongs to RacerFirst,
// TrophyFirst, CarFirst and NameFirst. Places from 3 up have no entry.
const char* const podiumNames[] = {"First", "Second", "Third"};

// One test may open the room many times. What lasts from one visit to the next is in the store,
// which is why flags saved before openRoom() can be read back after it, and why they have to be
// set again for each case.
class TrophyRoomTest : public GameFixture {
protected:
    TrophyRoomTest() : GameFixture("trophy-room") {}

    // Boots with every race counter at 7, then opens the room for `championship` with `overall`
    // as its overall standings (none: the key is absent).
    // With `disk`, the game runs on it and the disk fills just before the room opens.
    void openRoom(Championship championship, std::optional<StandingsMap> overall, FillingDisk* disk = nullptr) {
        // Must be the same name that the standings use for the player, or the room would not find
        // the player among the drivers.
        store().Save(std::string_view("Player"), "Name");
        boot(disk ? *disk : FileOps::system());
        // Seven means all races run. It also differs from 0 for every championship, so the tests
        // can see which counters the room reset and which it left.
        for (const char* key : counterKeys) store().Save(std::int32_t{7}, key);
        const int c = static_cast<int>(championship);
        // Gives the race standings an entry, so that their removal by the room can be seen.
        store().Save(StandingsMap{{"Player", 12}}, standingsKeys[c][0]);
        if (overall) store().Save(*overall, standingsKeys[c][1]);
        else store().Delete(standingsKeys[c][1]);
        PlayerStats::Instance->championshipType = championship;
        PlayerStats::Instance->trackName = trackNumber("Brazil");  // a marker no row of the room sets
        // Read after the boot and before the room opens: the difference afterwards is the prize of
        // this visit alone.
        cashBefore = PlayerStats::Instance->Cash();
        // The disk fills last. The saves above have to succeed, and just those made by the room
        // are refused.
        if (disk) disk->full = true;
        engine->scenes().LoadScene("End_Championship");
        engine->runFrames(2);
        // ASSERT_EQ can be used only in a function returning void, so the helper leaves its result
        // in cashBefore instead of returning it.
        ASSERT_EQ(engine->scenes().activeSceneName(), "End_Championship");
    }
    // Standings of eight drivers with the player at `place` (0 first).
    static StandingsMap withPlayerAt(int place) {
        StandingsMap map;
        // Points fall from 80 to 10 in steps of 10, so there are no ties. The opponent number
        // moves on only when an opponent is placed: place 1 gives Driver0 80, Player 70, Driver1
        // 60 and so on to Driver6 with 10.
        for (int i = 0, opponent = 0; i < 8; ++i)
            map.set(i == place ? "Player" : "Driver" + std::to_string(opponent++), 80 - 10 * i);
        return map;
    }
    std::string text(const std::string& path) { return get<Text>(path).text; }
    // Find() gives null for an inactive object. A name that is not in the scene reads as hidden
    // too, so a renamed object makes the checks for hidden pass.
    bool shown(const std::string& name) { return engine->Find("Canvas/Podium/" + name) != nullptr; }

    // Noted anew by each openRoom(), since the prizes of earlier visits stay in the cash.
    int cashBefore = 0;
};

TEST_F(TrophyRoomTest, EveryRowOfTheResultAndResetTables) {
    // place counts from 0. Both stats start at 0 and are the values expected in the store after
    // the visit. Counters not named in countersReset must still be 7.
    struct Row {
        Championship championship;
        int place;
        const char* finish;
        const char* money;  // null: the scene's text stays
        int prize;
        int amateurStat, proStat;
        std::int32_t track;
        std::vector<const char*> countersReset;
    };
    using C = Championship;
    // A podium place moves the track on and a failure sets it for another try: a Rookie podium and
    // an Amateur failure both give Portugal, an Amateur podium and a Professional failure both
    // give Japan. The Professional podium rows expect Brazil, the marker from openRoom(), so there
    // the track is left as it was.
    const Row rows[] = {
        {C::Rookie, 0, "Finished 1st Position, amateur championship unlocked", "Prize Money : 7000$", 7000, 1, 0, trackNumber("Portugal"), {"CurrentRaceRookie", "CurrentRaceAmateur"}},
        {C::Rookie, 1, "Finished 2nd Position, amateur championship unlocked", "Prize Money : 5500$", 5500, 1, 0, trackNumber("Portugal"), {"CurrentRaceRookie", "CurrentRaceAmateur"}},
        {C::Rookie, 2, "Finished 3rd Position, amateur championship unlocked", "Prize Money : 4000$", 4000, 1, 0, trackNumber("Portugal"), {"CurrentRaceRookie", "CurrentRaceAmateur"}},
        {C::Rookie, 3, "Finished outside podium, you need to try again", nullptr, 0, 0, 0, trackNumber("Canada"), {"CurrentRaceRookie", "CurrentRaceAmateur"}},
        {C::Amateur, 0, "Finished 1st Position, professional championship unlocked", "Prize Money : 10000$", 10000, 0, 1, trackNumber("Japan"), {"CurrentRaceAmateur", "CurrentRacePro"}},
        {C::Amateur, 1, "Finished 2nd Position, professional championship unlocked", "Prize Money : 8500$", 8500, 0, 1, trackNumber("Japan"), {"CurrentRaceAmateur", "CurrentRacePro"}},
        {C::Amateur, 2, "Finished 3rd Position, professional championship unlocked", "Prize Money : 6500$", 6500, 0, 1, trackNumber("Japan"), {"CurrentRaceAmateur", "CurrentRacePro"}},
        {C::Amateur, 4, "Finished outside podium, try again", nullptr, 0, 0, 0, trackNumber("Portugal"), {"CurrentRaceAmateur", "CurrentRacePro"}},
        {C::Professional, 0, "Finished 1st Position", "Prize Money : 14000$", 14000, 0, 0, trackNumber("Brazil"), {"CurrentRacePro"}},
        {C::Professional, 1, "Finished 2nd Position", "Prize Money : 10000$", 10000, 0, 0, trackNumber("Brazil"), {"CurrentRacePro"}},
        {C::Professional, 2, "Finished 3rd Position", "Prize Money : 7000$", 7000, 0, 0, trackNumber("Brazil"), {"CurrentRacePro"}},
        {C::Professional, 7, "Finished outside podium, try again", nullptr, 0, 0, 0, trackNumber("Japan"), {"CurrentRacePro"}},
    };
    for (const Row& row : rows) {
        const std::string what = std::string(standingsKeys[static_cast<int>(row.championship)][1]) + " place " +
                                 std::to_string(row.place);
        // The unlock of one row would otherwise last into the next: the third row leaves the
        // amateur flag at 1, and the fourth expects 0.
        store().Save(std::int32_t{0}, "AmateurChampStat");
        store().Save(std::int32_t{0}, "ProChampStat");
        openRoom(row.championship, withPlayerAt(row.place));
        EXPECT_EQ(text("Canvas/FinishPos"), row.finish) << what;
        EXPECT_EQ(text("Canvas/Prize"), row.money ? row.money : "No prize money") << what;
        EXPECT_EQ(PlayerStats::Instance->Cash(), cashBefore + row.prize) << what;
        EXPECT_EQ(store().Load<std::int32_t>("AmateurChampStat"), row.amateurStat) << what;
        EXPECT_EQ(store().Load<std::int32_t>("ProChampStat"), row.proStat) << what;
        EXPECT_EQ(PlayerStats::Instance->trackName, row.track) << what;
        for (int i = 0; i < 3; ++i) {
            // For a place of 3 or more the comparison is false for each step, so no racer and no
            // trophy may show.
            EXPECT_EQ(shown(std::string("Racer") + podiumNames[i]), i == row.place) << what << " racer " << i;
            EXPECT_EQ(shown(std::string("Trophy") + podiumNames[i]), i == row.place) << what << " trophy " << i;
        }
        for (const char* key : counterKeys) {
            // The string_view makes the search compare the text of the keys and not the addresses
            // of the literals.
            bool reset = std::find(row.countersReset.begin(), row.countersReset.end(), std::string_view(key)) !=
                         row.countersReset.end();
            EXPECT_EQ(store().Load<std::int32_t>(key), reset ? 0 : 7) << what << " " << key;
        }
        // A championship that starts again from its first race starts without points.
        for (int c = 0; c < 3; ++c) {
            const bool reset = std::find(row.countersReset.begin(), row.countersReset.end(),
                                         std::string_view(counterKeys[c])) != row.countersReset.end();
            // Both tables of a championship go exactly when its counter does. After a Rookie row
            // the Rookie and Amateur tables are gone and the Pro ones are still there.
            for (const char* key : standingsKeys[c]) EXPECT_EQ(store().Exists(key), !reset) << what << " " << key;
        }
    }
}

// The prize, the unlock and the reset the disk refused are not made: the room says so, and the
// championship ends again, paying once, on a visit that can be saved.
TEST_F(TrophyRoomTest, AnEndTheDiskRefusesIsNotMadeAndTheRoomSaysSo) {
    store().Save(std::int32_t{0}, "AmateurChampStat");
    FillingDisk disk;
    openRoom(Championship::Rookie, withPlayerAt(0), &disk);
    // The place is worked out from the standings, so it is shown even though nothing could be
    // saved.
    EXPECT_EQ(text("Canvas/FinishPos"), "Finished 1st Position, amateur championship unlocked");
    EXPECT_EQ(text("Canvas/Prize"), "Not saved: No space left on device");
    // Read from the running PlayerStats, so the refused prize, unlock and reset must not linger in
    // memory either. Brazil is the marker from openRoom(): the track has not moved.
    EXPECT_EQ(PlayerStats::Instance->Cash(), cashBefore);
    EXPECT_EQ(PlayerStats::Instance->AmateurChampStat(), 0);
    EXPECT_EQ(PlayerStats::Instance->CurrentRaceRookie(), 7);
    EXPECT_EQ(PlayerStats::Instance->trackName, trackNumber("Brazil"));
    EXPECT_TRUE(store().Exists("OverallStandingsRookie"));

    // Ends the game that met the full disk. The second visit starts from a new boot and, with no
    // disk passed, runs on the system's file operations.
    engine.reset();
    disk.full = false;
    openRoom(Championship::Rookie, withPlayerAt(0));
    EXPECT_EQ(text("Canvas/Prize"), "Prize Money : 7000$");
    // Read from the store this time: the prize has to be saved, not just shown. cashBefore is the
    // amount noted by the second visit.
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), cashBefore + 7000);
    EXPECT_EQ(store().Load<std::int32_t>("CurrentRaceRookie"), 0);
}

TEST_F(TrophyRoomTest, TiesRankByMapOrderAndAnEarnedUnlockStays) {
    store().Save(std::int32_t{1}, "AmateurChampStat");
    // Player is second in the map at equal points with Ann: third place, still on the podium.
    openRoom(Championship::Rookie, StandingsMap{{"Bob", 60}, {"Ann", 50}, {"Player", 50}, {"Cid", 10}});
    EXPECT_EQ(text("Canvas/FinishPos"), "Finished 3rd Position, amateur championship unlocked");

    // Bob 60 and Dee 51 lead. Player and Ann tie at 50, and Player was entered first, which gives
    // third place.
    openRoom(Championship::Rookie, StandingsMap{{"Player", 50}, {"Ann", 50}, {"Bob", 60}, {"Cid", 10}, {"Dee", 51}});
    EXPECT_EQ(text("Canvas/FinishPos"), "Finished 3rd Position, amateur championship unlocked");
    // The same points with Ann entered before Player: Ann takes third and Player drops to fourth.
    openRoom(Championship::Rookie, StandingsMap{{"Ann", 50}, {"Bob", 60}, {"Cid", 10}, {"Dee", 51}, {"Player", 50}});
    EXPECT_EQ(text("Canvas/FinishPos"), "Finished outside podium, you need to try again");
    // Finishing a championship outside the podium never locks the next one again.
    EXPECT_EQ(store().Load<std::int32_t>("AmateurChampStat"), 1);
}

TEST_F(TrophyRoomTest, APlayerMissingFromTheStandingsIsNeverOnThePodium) {
    struct Case {
        const char* what;
        std::optional<StandingsMap> overall;
    };
    // A full field with points from 50 down to 43 and no player in it.
    StandingsMap eight;
    for (int i = 0; i < 8; ++i) eight.set("Driver" + std::to_string(i), 50 - i);
    // From no standings at all to a full table. With two other drivers the third step is free, and
    // the missing player must not be given it.
    for (const Case& c : {Case{"absent key", std::nullopt}, Case{"empty map", StandingsMap{}},
                          Case{"two other drivers", StandingsMap{{"Ann", 30}, {"Bob", 20}}},
                          Case{"eight other drivers", eight}}) {
        store().Save(std::int32_t{0}, "AmateurChampStat");
        openRoom(Championship::Rookie, c.overall);
        EXPECT_EQ(text("Canvas/FinishPos"), "Finished outside podium, you need to try again") << c.what;
        EXPECT_EQ(PlayerStats::Instance->Cash(), cashBefore) << c.what;
        EXPECT_EQ(store().Load<std::int32_t>("AmateurChampStat"), 0) << c.what;
        // The championship still ends without the player: the counter returns to 0 and both tables
        // are removed, as after any place outside the podium.
        EXPECT_EQ(store().Load<std::int32_t>("CurrentRaceRookie"), 0) << c.what;
        EXPECT_FALSE(store().Exists("OverallStandingsRookie")) << c.what;
        EXPECT_FALSE(store().Exists("RaceStandingsRookie")) << c.what;
    }
}

TEST_F(TrophyRoomTest, ThePodiumShowsTheTopThreeAndTheTableEveryDriverWithConfettiOnlyForAPodiumPlace) {
    // One place on the podium and one off it, so the confetti is seen both shown and hidden.
    for (int place : {1, 4}) {
        SCOPED_TRACE(place);
        openRoom(Championship::Amateur, withPlayerAt(place));
        const std::vector<std::string> leaders =
            place == 1 ? std::vector<std::string>{"Driver0", "Player", "Driver1"} : std::vector<std::string>{"Driver0", "Driver1", "Driver2"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(shown(std::string("Car") + podiumNames[i]));
            EXPECT_EQ(text(std::string("Canvas/Podium/Name") + podiumNames[i]), leaders[static_cast<std::size_t>(i)]);
            EXPECT_EQ(text(std::string("Canvas/Podium/Points") + podiumNames[i]), std::to_string(80 - 10 * i));
        }
        // The table keeps the final order although the room has reset the standings.
        EXPECT_FALSE(store().Exists("OverallStandingsAmateur"));
        // Rows count from 1 and places from 0: place 4 stands in Row5. Row8 holds the last driver,
        // with 80 - 70 = 10 points.
        EXPECT_EQ(text("Canvas/Standings/Row" + std::to_string(place + 1) + "/Name"), "Player");
        EXPECT_EQ(text("Canvas/Standings/Row8/Points"), "10");
        EXPECT_EQ(engine->Find("Canvas/Confetti") != nullptr, place < 3);
    }
    // Painted before the podium and the table, so that no piece covers a name or points.
    const std::size_t confetti = engine->FindIncludingInactive("Canvas/Confetti")->transform().GetSiblingIndex();
    // The last pass, at place 4, left the confetti inactive, so its index had to come from the
    // search that includes inactive objects. Siblings with a lower index are painted first.
    for (const char* covered : {"Canvas/Podium", "Canvas/Standings"})
        EXPECT_LT(confetti, engine->Find(covered)->transform().GetSiblingIndex()) << covered;
    // Fewer drivers than steps: an empty step shows no car.
    openRoom(Championship::Rookie, StandingsMap{{"Player", 30}, {"Ann", 20}});
    EXPECT_TRUE(shown("CarSecond"));
    EXPECT_FALSE(shown("CarThird"));
}

// The player raced the Buggy: whichever step the player takes shows its paint, and no other step
// does.
TEST_F(TrophyRoomTest, ThePlayersCarOnThePodiumWearsThePaintThePlayerRaced) {
    // Each podium step in turn, and place 5, for which no step may show the player's paint.
    for (int place : {0, 1, 2, 5}) {
        SCOPED_TRACE(place);
        openRoom(Championship::Rookie, withPlayerAt(place));
        // The expected colour is taken from the vehicle itself, so repainting the Buggy does not
        // break the test as long as no opponent on the podium shares its paint.
        const GameObject* buggy = engine->resources().Load("vehicles/Buggy");
        ASSERT_NE(buggy, nullptr);
        const Color green = buggy->GetComponent<CarPaint>()->color;
        for (int i = 0; i < 3; ++i) {
            const Color shownPaint = get<Image>(std::string("Canvas/Podium/Car") + podiumNames[i]).color;
            EXPECT_EQ(shownPaint == green, i == place) << podiumNames[i];
        }
    }
}

TEST_F(TrophyRoomTest, TheReturnButtonGoesBackThroughTheBootSceneToTheMainMenu) {
    openRoom(Championship::Rookie, withPlayerAt(0));
    // Kept from before the click to show that passing through the boot scene again leaves the same
    // PlayerStats in place, with the prize and the new track, and does not put a fresh one in its
    // stead.
    PlayerStats* profile = PlayerStats::Instance;
    const int cash = profile->Cash();
    click("Canvas/ReturnButton");
    EXPECT_EQ(engine->scenes().activeSceneName(), "Preload");
    // The boot scene goes on to the main menu by itself within these two frames; no click is
    // needed.
    engine->runFrames(2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main_Menu");
    EXPECT_EQ(PlayerStats::Instance, profile);
    EXPECT_EQ(profile->Cash(), cash);
    EXPECT_EQ(profile->trackName, trackNumber("Portugal"));
    // The newly earned championship is open.
    EXPECT_TRUE(get<Button>("Canvas/MainButtons/PlayButtons/AmateurButton").interactable);
}

}  // namespace
}  // namespace dirtline::test
