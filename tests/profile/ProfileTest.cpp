// The profile and the standings over the real store, through the boot scene and the frame loop.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"

namespace dirtline::test {
namespace {

// The int keys a first boot writes with their values: 18 here, 3 floats and 6 standings maps make
// the 27 files that later tests count. A new default key needs an entry in one of these tables and
// a change to each of those counts, or the exact name comparison in the first test fails.
const std::vector<std::pair<const char*, std::int32_t>> intDefaults = {
    {"CameraType", 0},         {"UseAA", 0},           {"AmateurChampStat", 0},      {"ProChampStat", 0},
    {"CurrentRaceRookie", 0},  {"CurrentRaceAmateur", 0}, {"CurrentRacePro", 0},     {"CashUpgradeCount", 0},
    {"EngineUpgradeCount", 0}, {"GripUpgradeCount", 0},   {"HandlingUpgradeCount", 0}, {"BoostTimeUpgradeCount", 0},
    {"OffRoadUpgradeCount", 0}, {"SuspensionUpgradeCount", 0}, {"Cash", 1000},        {"Engine", 600},
    {"Handling", 2750},        {"Suspension", 1350}};
// Compared as encoded bytes, so each literal has to be the same float the profile starts with,
// down to the last bit.
const std::vector<std::pair<const char*, float>> floatDefaults = {{"Grip", 2.65f}, {"OffRoad", 2.5f}, {"BoostTime", 64.0f}};
const char* const standingsKeys[] = {"RaceStandingsRookie", "OverallStandingsRookie", "RaceStandingsAmateur",
                                     "OverallStandingsAmateur", "RaceStandingsPro", "OverallStandingsPro"};

// boot() is left to each test instead of being run in the constructor, because several tests must
// put files into the save folder before the profile first reads it.
class ProfileTest : public GameFixture {
protected:
    ProfileTest() : GameFixture("profile") {}
};

// Two kinds of check work together: the loops compare each file with what the encoder gives for
// the default, and the literal byte strings pin the format itself. A change to the encoder alone
// would pass the loops, since both sides would move, but not the literals.
TEST_F(ProfileTest, FirstBootWritesExactlyTheDefaultsByteForByte) {
    boot();
    std::vector<std::string> expected;
    for (auto& [key, value] : intDefaults) {
        expected.push_back(key);
        EXPECT_EQ(hex(readBytes(saveFolder / key)), hex(SaveStore::Encode<std::int32_t>(value))) << key;
    }
    // The exact type matters in the call to Encode: the stored record depends on it, so a float
    // default must not be encoded as another number type.
    for (auto& [key, value] : floatDefaults) {
        expected.push_back(key);
        EXPECT_EQ(hex(readBytes(saveFolder / key)), hex(SaveStore::Encode<float>(value))) << key;
    }
    for (const char* key : standingsKeys) {
        expected.push_back(key);
        EXPECT_EQ(hex(readBytes(saveFolder / key)), "7E 00 11 00 00 00 52 FF 56 08 A8 E2 EE F1 E9 FD 00 00 00 00 00 00 7B");
    }
    EXPECT_EQ(hex(readBytes(saveFolder / "Grip")), "7E 00 0A 00 00 00 FF 6B D7 3E 6E 9A 99 29 40 7B");
    // The tables are in no useful order, so the expected names are sorted to line up with the
    // folder listing. Comparing whole lists catches an extra file as well as a missing one.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keyFileNames(saveFolder), expected);  // "Name" and "TrackName" absent, nothing else
    EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
}

// The boot fills gaps key by key. Two keys are stored beforehand, so 25 are added to reach 27, and
// the odd Engine value of -5 comes back as it is: no range check or reset is applied on the way
// in.
TEST_F(ProfileTest, APartialStoreKeepsItsValuesUncheckedAndGetsTheMissingDefaults) {
    store().Save(std::int32_t{5000}, "Cash");
    store().Save(std::int32_t{-5}, "Engine");
    boot();
    PlayerStats& stats = *PlayerStats::Instance;
    EXPECT_EQ(stats.Cash(), 5000);
    EXPECT_EQ(stats.Engine(), -5);
    EXPECT_EQ(stats.Handling(), 2750);
    EXPECT_FLOAT_EQ(stats.Grip(), 2.65f);
    EXPECT_EQ(keyFileNames(saveFolder).size(), 27u);
}

// The profile must not cache: each setter is checked through the store, and a value put in the
// store behind its back must show in the next getter call.
TEST_F(ProfileTest, SettersWriteAtOnceAndEveryReadGoesToTheStore) {
    boot();
    PlayerStats& stats = *PlayerStats::Instance;
    stats.SetCash(1200);
    EXPECT_EQ(stats.Cash(), 1200);
    EXPECT_EQ(store().Load<std::int32_t>("Cash"), 1200);
    stats.SetCashUpgradeCount(3);
    EXPECT_EQ(store().Load<std::int32_t>("CashUpgradeCount"), 3);
    store().Save(std::int32_t{77}, "Cash");  // someone else wrote the store: the profile reads it
    EXPECT_EQ(stats.Cash(), 77);

    engine->scenes().LoadScene("Menu_Choose_Race_Rookie");
    engine->frame();
    EXPECT_EQ(PlayerStats::Instance->Cash(), 77);  // same profile in a later scene
}

// Loading the boot scene a second time in the same engine must not leave a second profile or
// standings object, nor replace the first. Equal pointers and a count of one cover both.
TEST_F(ProfileTest, BootingAgainKeepsTheOneLiveProfileAndItsValues) {
    boot();
    PlayerStats* live = PlayerStats::Instance;
    OpponentsStats* standings = OpponentsStats::Instance;
    live->SetCash(4321);
    // This field and trackName live in memory only, so they are set away from their starting
    // values, Rookie and Canada. A replaced or reset object would then show up in the checks
    // below.
    live->championshipType = PlayerStats::ChampionshipType::Amateur;
    live->trackName = trackNumber("Japan");
    engine->scenes().LoadScene("Preload");
    engine->runFrames(3);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main_Menu");
    EXPECT_EQ(PlayerStats::Instance, live);
    EXPECT_EQ(OpponentsStats::Instance, standings);
    EXPECT_EQ(engine->FindObjectsOfType<PlayerStats>().size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<OpponentsStats>().size(), 1u);
    EXPECT_EQ(live->Cash(), 4321);
    EXPECT_EQ(live->championshipType, PlayerStats::ChampionshipType::Amateur);
    EXPECT_EQ(live->trackName, trackNumber("Japan"));

    // A new application start: the in-memory fields begin again, the store keeps the rest.
    boot();
    // Read through Instance again, as the pointers taken before belong to the earlier start.
    EXPECT_EQ(PlayerStats::Instance->Cash(), 4321);
    EXPECT_EQ(PlayerStats::Instance->championshipType, PlayerStats::ChampionshipType::Rookie);
    EXPECT_EQ(PlayerStats::Instance->trackName, trackNumber("Canada"));
}

// Assigning trackName does not write it. Japan is saved as 6, then Canada is assigned without a
// save, and the load brings Japan back.
TEST_F(ProfileTest, RaceEnumIsSavedAndLoadedOnlyOnRequest) {
    boot();
    PlayerStats& stats = *PlayerStats::Instance;
    stats.trackName = trackNumber("Brazil");
    stats.LoadRaceEnum();  // nothing stored: unchanged
    EXPECT_EQ(stats.trackName, trackNumber("Brazil"));
    stats.trackName = trackNumber("Japan");
    stats.SaveRaceEnum();
    EXPECT_EQ(store().Load<std::int32_t>("TrackName"), 6);
    stats.trackName = trackNumber("Canada");
    stats.LoadRaceEnum();
    EXPECT_EQ(stats.trackName, trackNumber("Japan"));
}

// Damage to one key must not end the boot for the others. Suspension is stored as 9, not its
// default 1350, so reading 9 shows that the loading carried on past the damaged Cash file and did
// not fall back to defaults throughout.
TEST_F(ProfileTest, AnUnreadableFileIsKeptAsideAndEveryOtherKeyStillBoots) {
    writeBytes(saveFolder / "Cash", {0x41, 0x42, 0x43});
    writeBytes(saveFolder / "OverallStandingsPro", {0x7E, 0x00, 0xFF, 0x00, 0x00, 0x00});
    store().Save(std::int32_t{9}, "Suspension");  // after Cash in the boot order
    boot();
    EXPECT_EQ(hex(readBytes(saveFolder / "Cash.corrupt")), "41 42 43");
    // The default is written under the original name once the damaged file has been moved aside,
    // which is why both names are in the folder and the count comes to 29.
    EXPECT_EQ(PlayerStats::Instance->Cash(), 1000);
    EXPECT_EQ(PlayerStats::Instance->Suspension(), 9);
    EXPECT_TRUE(OpponentsStats::Instance->OverallStandingsPro().empty());
    EXPECT_TRUE(std::filesystem::exists(saveFolder / "OverallStandingsPro.corrupt"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the stored value of \"Cash\" cannot be read"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "kept as \"Cash.corrupt\""));
    EXPECT_EQ(keyFileNames(saveFolder).size(), 29u);  // 27 keys and the two kept files
}

// Changing one returned map must touch neither the stored map nor a copy handed out earlier, so
// callers have to go through the setter for a change to last.
TEST_F(ProfileTest, StandingsGettersReturnIndependentCopiesInInsertionOrder) {
    boot();
    OpponentsStats& standings = *OpponentsStats::Instance;
    standings.SetRaceStandingsAmateur(StandingsMap{{"Ann", 12}, {"Bob", 10}});
    StandingsMap first = standings.RaceStandingsAmateur();
    StandingsMap second = standings.RaceStandingsAmateur();
    EXPECT_EQ(first, second);
    first.set("Zed", 1);
    EXPECT_EQ(standings.RaceStandingsAmateur(), second);
    EXPECT_EQ(second.entries(), (std::vector<StandingsMap::Entry>{{"Ann", 12}, {"Bob", 10}}));
    EXPECT_EQ(store().Load<StandingsMap>("RaceStandingsAmateur"), second);
}

TEST_F(ProfileTest, ADeletedStandingsKeyReadsEmptyStaysAbsentAndComesBackOnAssignment) {
    boot();
    OpponentsStats& standings = *OpponentsStats::Instance;
    standings.SetOverallStandingsRookie(StandingsMap{{"Ann", 25}});
    store().Delete("OverallStandingsPro");
    // The getter gives an empty map for a missing key without creating it; only the setter or the
    // next boot puts the file back.
    EXPECT_TRUE(standings.OverallStandingsPro().empty());
    EXPECT_FALSE(store().Exists("OverallStandingsPro"));
    standings.SetOverallStandingsPro(StandingsMap{{"Bob", 3}});
    EXPECT_EQ(store().Load<StandingsMap>("OverallStandingsPro"), (StandingsMap{{"Bob", 3}}));

    store().Delete("RaceStandingsPro");
    boot();  // a new start re-creates a missing map, but never resets a stored one
    EXPECT_EQ(OpponentsStats::Instance->OverallStandingsRookie(), (StandingsMap{{"Ann", 25}}));
    EXPECT_TRUE(store().Exists("RaceStandingsPro"));
}

// Clamping is done on reading: -5 reads as 0 and 250 as 100, while the file keeps the number it
// was given.
TEST_F(ProfileTest, VolumesReadFullWhenAbsentOrDamagedAndClampWhatIsStored) {
    boot();
    PlayerStats& stats = *PlayerStats::Instance;
    EXPECT_EQ(stats.VolumePercent(PlayerStats::musicVolumeKey), 100);
    EXPECT_FALSE(store().Exists(PlayerStats::musicVolumeKey));  // reading writes nothing
    // Only the first pair needs its type spelled out; the list's element type is deduced from it
    // and the bare braces convert to that.
    for (auto [stored, read] : {std::pair{40, 40}, {0, 0}, {-5, 0}, {250, 100}}) {
        store().Save(std::int32_t{stored}, PlayerStats::soundVolumeKey);
        EXPECT_EQ(stats.VolumePercent(PlayerStats::soundVolumeKey), read) << stored;
    }
    // Damaged while the game is running, with no boot in between, so the getter itself has to cope
    // with an unreadable file.
    writeBytes(saveFolder / PlayerStats::soundVolumeKey, {0x01, 0x02});
    EXPECT_EQ(stats.VolumePercent(PlayerStats::soundVolumeKey), 100);
    stats.SetVolumePercent(PlayerStats::soundVolumeKey, 25);  // over the damaged file
    EXPECT_EQ(store().Load<std::int32_t>(PlayerStats::soundVolumeKey), 25);
}

// The new name has to be checked against the standings before anything is written. Bea already has
// 4 points in the Pro map, so renaming Ann to Bea would merge two drivers there, though the Rookie
// map has no such clash.
TEST_F(ProfileTest, ARenameRefusedByAnotherDriversPointsWritesNothing) {
    boot();
    PlayerStats& stats = *PlayerStats::Instance;
    stats.SetName_("Ann");
    const StandingsMap rookie{{"Ann", 10}, {"Bob", 8}};
    const StandingsMap pro{{"Bea", 4}, {"Ann", 2}};
    OpponentsStats::Instance->SetOverallStandingsRookie(rookie);
    OpponentsStats::Instance->SetOverallStandingsPro(pro);
    // The Rookie map could be renamed, the Pro one cannot: neither is.
    EXPECT_THROW(stats.RenameDriver("Bea"), std::invalid_argument);
    EXPECT_EQ(stats.Name_(), "Ann");
    EXPECT_EQ(OpponentsStats::Instance->OverallStandingsRookie(), rookie);
    EXPECT_EQ(OpponentsStats::Instance->OverallStandingsPro(), pro);

    // Ann is already in the maps under this name, and that must not count as a clash with another
    // driver.
    stats.RenameDriver("Ann");  // the same name: nothing moves
    EXPECT_EQ(OpponentsStats::Instance->OverallStandingsPro(), pro);
}

}  // namespace
}  // namespace dirtline::test
