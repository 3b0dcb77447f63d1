// A race whose result the disk refuses (an immutable "Cash", a full disk) still ends: the results
// show with a line saying why nothing was saved, the player leaves as usual, the game goes on with
// the values of the race, and the disk keeps whole groups only. A "Cash" with bytes after its
// value takes the race's prize like any other.
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "support/RaceScene.h"
#include "support/TestSupport.h"
#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/FileOps.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "profile/SaveJournal.h"
#include "profile/SaveRecord.h"
#include "profile/SaveStore.h"
#include "race/RaceManager.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;

// Refuses to replace the file of one key, as an immutable file does.
class ImmutableKey : public FileOps {
public:
    std::string key;
    int rename(const char* from, const char* to) override {
        if (!key.empty() && fs::path(to).filename() == key) {
            errno = EPERM;
            return -1;
        }
        return FileOps::rename(from, to);
    }
};

// A disk with no room left: every write fails.
class FullDisk : public FileOps {
public:
    long write(int, const void*, std::size_t) override {
        errno = ENOSPC;
        return -1;
    }
};

class RaceSaveFailureTest : public ::testing::Test {
protected:
    std::uint64_t seed = 7;
    // Boots toward the race and drives it to its results with the autopilot.
    AutoplayRace::Result race(FileOps& files) {
        Log::clear();
        Random::seed(seed);
        EngineConfig config;
        config.persistentDataPath = folder;
        config.files = &files;
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
        autoplay.settings.scene = "Canada";
        EXPECT_FALSE(autoplay.prepare(*engine));
        EXPECT_TRUE(engine->scenes().loadNow("Preload"));
        return autoplay.race(*engine);
    }
    int storedCash() const { return SaveStore(folder).Load<std::int32_t>("Cash"); }

    fs::path folder = freshFolder("race-save-failure");
    AutoplayRace autoplay;
    std::unique_ptr<Engine> engine;
};

TEST_F(RaceSaveFailureTest, AnImmutableCashStillShowsTheResultsSaysWhyAndLetsThePlayerLeave) {
    SaveStore(folder).Save(1000, "Cash");
    ImmutableKey files;
    files.key = "Cash";
    const AutoplayRace::Result result = race(files);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.saveError, "Save store: cannot save key 'Cash': Operation not permitted");

    RaceManager& manager = *engine->FindObjectOfType<RaceManager>();
    ASSERT_TRUE(manager.EndGamePanel->activeSelf());
    Text* line = engine->FindIncludingInactive("Canvas/EndGamePanel/SaveError")->GetComponent<Text>();
    // The journal holds the whole result: it is saved, and finished when the file takes it.
    EXPECT_TRUE(result.saveDeferred);
    EXPECT_EQ(line->text, "Saved; finished at the next start (cannot save key 'Cash': Operation not permitted)");
    // The race counts for this session, and leaving goes to the next race as usual.
    EXPECT_EQ(PlayerStats::Instance->Cash(), 1000 + result.prize);
    EXPECT_EQ(PlayerStats::Instance->CurrentRaceRookie(), 1);
    manager.ReturnToMenu();
    engine->frame();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Menu_Choose_Race_Rookie");

    // Once the file can be replaced again, the next start finishes the group from the journal.
    engine.reset();
    EXPECT_EQ(storedCash(), 1000);
    { SaveJournal repair(folder, FileOps::system()); }
    EXPECT_EQ(storedCash(), 1000 + result.prize);
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("CurrentRaceRookie"), 1);
}

TEST_F(RaceSaveFailureTest, AnAmateurRaceOnAFullDiskRunsToItsResults) {
    // A profile that needs no write to start: the disk is full from the first frame on, and the
    // points saved after every finisher of an Amateur race are refused one by one.
    race(FileOps::system());
    engine.reset();
    autoplay.settings.championship = "amateur";
    FullDisk full;
    const AutoplayRace::Result result = race(full);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.cars.size(), 8u);
    EXPECT_NE(result.saveError.find("No space left on device"), std::string::npos) << result.saveError;
    EXPECT_FALSE(result.saveDeferred) << "nothing reached the journal: not saved";
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the points so far could not be saved"));
    engine.reset();
}

// The overall standings can be written but not read back, as a disk failing under the game.
class StandingsUnreadableOnceWritten : public FileOps {
public:
    bool written = false;
    int rename(const char* from, const char* to) override {
        if (fs::path(to).filename() == "OverallStandingsRookie") written = true;
        return FileOps::rename(from, to);
    }
    int open(const char* path, int flags, unsigned mode) override {
        if (written && fs::path(path).filename() == "OverallStandingsRookie" && (flags & O_ACCMODE) == O_RDONLY) {
            errno = EIO;
            return -1;
        }
        return FileOps::open(path, flags, mode);
    }
};

TEST_F(RaceSaveFailureTest, StandingsThatCannotBeReadBackAfterTheRaceAreReportedNotThrown) {
    race(FileOps::system());  // a profile with standings on disk
    engine.reset();
    StandingsUnreadableOnceWritten files;
    const AutoplayRace::Result result = race(files);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.saveError, "");
    EXPECT_EQ(result.readError, "Save store: cannot open key 'OverallStandingsRookie': Input/output error");
    EXPECT_NE(AutoplayRace::report(result).find("no standings are shown"), std::string::npos);
    engine.reset();
}

// A best lap that cannot be decoded used to fail every result on its track for good.
TEST_F(RaceSaveFailureTest, ADamagedBestLapIsSetAsideAtBootAndTheNextRaceOnItsTrackSaves) {
    SaveStore(folder).Save(1000, "Cash");
    const SaveRecord::Bytes lap = SaveRecord::Encode(500.0f);
    writeBytes(folder / "BestLapCanada", SaveRecord::Bytes(lap.begin(), lap.begin() + 2));
    const AutoplayRace::Result result = race(FileOps::system());
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.saveError, "");
    engine.reset();
    EXPECT_EQ(readBytes(folder / "BestLapCanada.corrupt"), SaveRecord::Bytes(lap.begin(), lap.begin() + 2));
    EXPECT_EQ(storedCash(), 1000 + result.prize);
    std::optional<float> best;
    for (const AutoplayRace::Car& car : result.cars)
        if (car.name == result.playerName) best = car.bestLapSeconds;
    ASSERT_TRUE(best) << "the player timed no lap";
    EXPECT_EQ(SaveStore(folder).Load<float>("BestLapCanada"), *best);
}

// The same race result on a "Cash" damaged after its value, with the finishing order set here.
class RaceResultOverDamageTest : public RaceScene {
protected:
    RaceResultOverDamageTest() : RaceScene("race-result-over-damage") {}
};

TEST_F(RaceResultOverDamageTest, ACashWithBytesAfterItsValueTakesThePrize) {
    SaveStore(saveFolder).Save(1000, "Cash");
    std::vector<std::uint8_t> bytes = readBytes(saveFolder / "Cash");
    bytes.insert(bytes.end(), {0x41, 0x42, 0x43});
    writeBytes(saveFolder / "Cash", bytes);

    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2"}, .firstFinisherEndsRace = false});
    go();
    for (const char* driver : {"Bot1", "Player", "Bot2"}) {
        finish(m, car(m, driver));
        engine->frame(0.01);
    }
    ASSERT_FALSE(m.finalRanking().empty()) << "the race did not end";
    EXPECT_EQ(m.saveError(), "");
    EXPECT_EQ(m.prizeMoney, 3000);  // second in the Rookie championship
    engine.reset();
    EXPECT_EQ(SaveStore(saveFolder).Load<std::int32_t>("Cash"), 4000);
    EXPECT_EQ(readBytes(saveFolder / "Cash").size(), 16u);
}

}  // namespace
}  // namespace dirtline::test
