// What the boot finds in the save folder besides good key files: leftovers of killed saves, keys
// that are not files, files it may not read, files too large to be saves, a damaged journal. The
// boot never blocks, never reads without bound, and never replaces a file it could not read with
// a default; it says what it found and the game starts.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "profile/PlayerStats.h"
#include "profile/SaveFiles.h"
#include "profile/SaveGroup.h"
#include "profile/SaveJournal.h"
#include "profile/SaveRecord.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;

// Refuses to open one key's file, as a permission or an I/O error would.
class UnreadableKey : public FileOps {
public:
    std::string key;
    int error = EACCES;
    int open(const char* path, int flags, unsigned mode) override {
        if (fs::path(path).filename() == key) {
            errno = error;
            return -1;
        }
        return FileOps::open(path, flags, mode);
    }
};

class BootRepairTest : public GameFixture {
protected:
    BootRepairTest() : GameFixture("boot-repair") {}
    // The engine's save session uses the file operations until it ends, so it ends first.
    ~BootRepairTest() override { engine.reset(); }
};

TEST_F(BootRepairTest, AKeyThatIsNotARegularFileIsRefusedWithoutBlockingAndLeftAlone) {
    struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveFolder = freshFolder(std::string("boot-repair-") + c.what);
        c.make(saveFolder / "Cash");
        Log::clear();
        boot();
        EXPECT_TRUE(Log::contains(LogLevel::Error, "cannot read key 'Cash': it is not a regular file"));
        EXPECT_TRUE(Log::contains(LogLevel::Error, "goes on with the default in memory"));
        EXPECT_EQ(PlayerStats::Instance->Cash(), 1000);
        EXPECT_EQ(PlayerStats::Instance->Engine(), 600);  // every other key booted
        engine.reset();
        EXPECT_EQ(fs::symlink_status(saveFolder / "Cash").type(), c.type);
    }
}

TEST_F(BootRepairTest, AFileThatCannotBeReadKeepsItsBytesAndTheGameRunsOnTheDefault) {
    boot();
    PlayerStats::Instance->SetCash(5000);
    engine.reset();
    const std::vector<std::uint8_t> before = readBytes(saveFolder / "Cash");

    UnreadableKey files;
    files.key = "Cash";
    Log::clear();
    boot(files);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "\"Cash\" cannot be read (Save store: cannot open key 'Cash': "
                                               "Permission denied); the game goes on with the default in memory"));
    EXPECT_EQ(PlayerStats::Instance->Cash(), 1000);
    // A write would replace the player's real cash: it is refused, and said so, rather than made.
    try {
        PlayerStats::Instance->SetCash(1200);
        ADD_FAILURE() << "the save went through";
    } catch (const SaveStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot save key 'Cash': its file could not be read"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(PlayerStats::Instance->Cash(), 1200);
    engine.reset();
    EXPECT_EQ(readBytes(saveFolder / "Cash"), before);
    EXPECT_FALSE(fs::exists(saveFolder / "Cash.corrupt"));
}

// The number of a process that has ended, as the maker of a killed save's temporary file.
std::string endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

TEST_F(BootRepairTest, LeftoversOfKilledSavesAndAnOversizedFileAreCleanedUp) {
    boot();
    engine.reset();
    const std::string dead = endedProcess();
    writeBytes(saveFolder / (".savestore-" + dead + "-0.tmp"), {0x7E, 0x00});
    writeBytes(saveFolder / (".savestore-" + dead + "-1.tmp"), {});
    // A save in progress in another live process (here the one that started the tests).
    const std::string live = ".savestore-" + std::to_string(::getppid()) + "-0.tmp";
    writeBytes(saveFolder / live, {0x7E, 0x00});
    writeBytes(saveFolder / "Grip", std::vector<std::uint8_t>(SaveFiles::maxKeyBytes + 1, 0x7E));
    Log::clear();
    boot();
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "removed 2 temporary file(s)"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "more than the 1048576 a save can be"));
    EXPECT_EQ(PlayerStats::Instance->Grip(), 2.65f);
    engine.reset();
    EXPECT_EQ(fs::file_size(saveFolder / "Grip.corrupt"), SaveFiles::maxKeyBytes + 1);
    EXPECT_TRUE(fs::exists(saveFolder / live));
    fs::remove(saveFolder / live);
    EXPECT_EQ(keyFileNames(saveFolder).size(), 28u);  // 27 keys and the kept file
}

// Keys that only a later screen reads (best laps, settings, keys of a newer game) are checked at
// boot like the others, so a damaged one never fails the race result that saves it again.
TEST_F(BootRepairTest, AKeyReadOnlyLaterThatCannotBeDecodedIsSetAsideAtBoot) {
    boot();
    engine.reset();
    const SaveRecord::Bytes lap = SaveRecord::Encode(71.5f);
    const struct {
        const char* key;
        SaveRecord::Bytes bytes;
    } cases[] = {
        {"BestLapCanada", SaveRecord::Bytes(lap.begin(), lap.begin() + 5)},  // cut inside its body length
        {"Difficulty", {0x7E, 0x00, 0x02, 0x00, 0x00, 0x00, 0x42, 0xFF}},    // no type header
        {"SomeNewerKey", SaveRecord::Bytes(3, 0x00)},                        // no record at all
    };
    for (const auto& c : cases) writeBytes(saveFolder / c.key, c.bytes);
    writeBytes(saveFolder / "BestLapBrazil", lap);
    Log::clear();
    boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(fs::exists(saveFolder / c.key));
        EXPECT_EQ(readBytes(saveFolder / (std::string(c.key) + ".corrupt")), c.bytes);
        EXPECT_TRUE(Log::contains(LogLevel::Error, std::string("the stored value of \"") + c.key + "\" cannot be read"));
    }
    EXPECT_EQ(PlayerStats::Instance->BestLap("Brazil"), 71.5f);
    EXPECT_EQ(PlayerStats::Instance->BestLap("Canada"), std::nullopt);
    EXPECT_EQ(PlayerStats::Instance->Difficulty(), PlayerStats::DifficultyLevel::Normal);

    // Damaged while the game runs, a best lap is set aside where it is read, and saves again.
    writeBytes(saveFolder / "BestLapBrazil", SaveRecord::Bytes(lap.begin(), lap.end() - 3));
    EXPECT_EQ(PlayerStats::Instance->BestLap("Brazil"), std::nullopt);
    EXPECT_TRUE(fs::exists(saveFolder / "BestLapBrazil.corrupt"));
    PlayerStats::Instance->SetBestLap("Brazil", 70.0f);
    engine.reset();
    EXPECT_EQ(SaveStore(saveFolder).Load<float>("BestLapBrazil"), 70.0f);
}

TEST_F(BootRepairTest, AJournalChangedOutsideTheGameIsKeptAsideAndTheKeysAreUsedAsTheyAre) {
    boot();
    PlayerStats::Instance->SetCash(4000);
    engine.reset();
    writeBytes(saveFolder / SaveJournal::fileName, {'D', 'L', 'S', 'J', 1, 2, 3});
    Log::clear();
    boot();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the journal of the last session is damaged"));
    EXPECT_EQ(PlayerStats::Instance->Cash(), 4000);
    EXPECT_TRUE(fs::exists(saveFolder / (std::string(SaveJournal::fileName) + ".corrupt")));
}

// The journal's check sum is all that tells a value changed outside the game from the one saved:
// a changed byte anywhere, the value's included, makes the whole journal unreadable.
TEST_F(BootRepairTest, AJournalWithAnyByteChangedIsKeptAsideAndTheKeysAreUsedAsTheyAre) {
    const SaveJournal::Bytes journal =
        SaveJournal::Encode(3, {{"Cash", SaveRecord::Encode(std::int32_t{9000})}, {"RaceStandingsRookie", std::nullopt}});
    ASSERT_TRUE(SaveJournal::Parse(journal));
    for (std::size_t i = 0; i < journal.size(); ++i) {
        SaveJournal::Bytes changed = journal;
        changed[i] ^= 0x10;
        EXPECT_FALSE(SaveJournal::Parse(changed)) << "byte " << i;
    }

    boot();
    PlayerStats::Instance->SetCash(4000);
    engine.reset();
    SaveJournal::Bytes changed = journal;
    const SaveJournal::Bytes value = SaveRecord::Encode(std::int32_t{9000});
    const auto at = std::search(changed.begin(), changed.end(), value.begin(), value.end());
    ASSERT_NE(at, changed.end());
    at[11] = 0x29;  // 9000 becomes 9001 inside a journal whose lengths all still add up
    writeBytes(saveFolder / SaveJournal::fileName, changed);
    Log::clear();
    boot();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the journal of the last session is damaged"));
    EXPECT_EQ(PlayerStats::Instance->Cash(), 4000);
    EXPECT_TRUE(fs::exists(saveFolder / (std::string(SaveJournal::fileName) + ".corrupt")));
}

// Refuses to replace the files of some keys, as a kill between the journal and them leaves them.
class KeyFilesNotReplaced : public FileOps {
public:
    std::vector<std::string> keys;
    int rename(const char* from, const char* to) override {
        if (std::find(keys.begin(), keys.end(), fs::path(to).filename()) != keys.end()) {
            errno = EPERM;
            return -1;
        }
        return FileOps::rename(from, to);
    }
};

// A purchase whose journal is down but only part of whose key files are (cash charged, the stage
// not yet counted), with its journal then cut short, changed or grown outside the game: the start
// can roll it neither forward nor leave it half done, so it takes the group back whole.
TEST_F(BootRepairTest, ADamagedJournalOfAHalfWrittenPurchaseIsTakenBackWhole) {
    boot();
    PlayerStats::Instance->SetCash(5000);
    engine.reset();
    KeyFilesNotReplaced files;
    files.keys = {"OffRoad", "OffRoadUpgradeCount"};
    boot(files);
    {
        PlayerStats& p = *PlayerStats::Instance;
        SaveGroup purchase(p.store());
        p.SetOffRoad(p.OffRoad() - 0.15f);
        p.SetCash(p.Cash() - 900);
        p.SetOffRoadUpgradeCount(1);
        purchase.commitOrUndo();
    }
    engine.reset();
    ASSERT_EQ(SaveStore(saveFolder).Load<std::int32_t>("Cash"), 4100) << "the cash is charged on disk";
    ASSERT_EQ(SaveStore(saveFolder).Load<std::int32_t>("OffRoadUpgradeCount"), 0) << "the stage is not";
    std::map<std::string, SaveJournal::Bytes> halfWritten;
    for (const std::string& name : fileNames(saveFolder)) halfWritten[name] = readBytes(saveFolder / name);
    const SaveJournal::Bytes journal = halfWritten.at(SaveJournal::fileName);

    const struct {
        const char* what;
        SaveJournal::Bytes bytes;
        int cash, stages;
    } cases[] = {
        {"whole", journal, 4100, 1},
        {"cut short", SaveJournal::Bytes(journal.begin(), journal.begin() + static_cast<long>(journal.size() / 2)), 5000, 0},
        {"a bit flipped", [&] { auto b = journal; b[b.size() / 3] ^= 0x04; return b; }(), 5000, 0},
        {"grown", [&] { auto b = journal; b.insert(b.end(), 4096, 0x7E); return b; }(), 5000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : fileNames(saveFolder)) fs::remove_all(saveFolder / name);
        for (const auto& [name, bytes] : halfWritten) writeBytes(saveFolder / name, bytes);
        writeBytes(saveFolder / SaveJournal::fileName, c.bytes);
        Log::clear();
        { SaveJournal repair(saveFolder, FileOps::system()); }
        const SaveStore disk(saveFolder);
        EXPECT_EQ(disk.Load<std::int32_t>("Cash"), c.cash);
        EXPECT_EQ(disk.Load<std::int32_t>("OffRoadUpgradeCount"), c.stages);
        EXPECT_EQ(disk.Load<float>("OffRoad"), c.stages == 1 ? 2.5f - 0.15f : 2.5f);
        EXPECT_FALSE(fs::exists(saveFolder / SaveJournal::fileName));
        EXPECT_FALSE(fs::exists(saveFolder / SaveJournal::undoFileName));
        if (c.stages == 0) {
            EXPECT_TRUE(Log::contains(LogLevel::Error, "its groups are taken back whole"));
        }
    }
}

// A folder where the journal goes would fail every save; the start moves it aside.
TEST_F(BootRepairTest, AFolderUnderTheJournalsNameIsSetAsideAndSavesWork) {
    boot();
    engine.reset();
    fs::create_directory(saveFolder / SaveJournal::fileName);
    Log::clear();
    boot();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "\".savestore-journal\" is not a file; it is kept as "
                                               "\".savestore-journal.corrupt\""));
    PlayerStats::Instance->SetCash(4321);
    engine.reset();
    EXPECT_EQ(SaveStore(saveFolder).Load<std::int32_t>("Cash"), 4321);
    EXPECT_TRUE(fs::is_directory(saveFolder / (std::string(SaveJournal::fileName) + ".corrupt")));
}

// A start after a crash between the journal and the key files finishes the group: every key file
// the journal covers holds the journal's bytes (a deletion deletes), the others are left alone.
TEST_F(BootRepairTest, AJournalIsRolledForwardOverStaleKeyFiles) {
    boot();
    PlayerStats::Instance->SetCash(4000);
    PlayerStats::Instance->SetEngine(615);
    engine.reset();
    const SaveJournal::Bytes engineFile = readBytes(saveFolder / "Engine");
    const SaveJournal::Bytes gripFile = readBytes(saveFolder / "Grip");
    ASSERT_TRUE(fs::exists(saveFolder / "RaceStandingsRookie"));
    writeBytes(saveFolder / SaveJournal::fileName,
               SaveJournal::Encode(5, {{"Cash", SaveRecord::Encode(std::int32_t{9000})},
                                       {"Engine", engineFile},  // already on disk
                                       {"RaceStandingsRookie", std::nullopt}}));
    Log::clear();
    { SaveJournal repair(saveFolder, FileOps::system()); }
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "group 5 was finished from the journal (2 key file(s) written)"));
    EXPECT_EQ(readBytes(saveFolder / "Cash"), SaveRecord::Encode(std::int32_t{9000}));
    EXPECT_EQ(readBytes(saveFolder / "Engine"), engineFile);
    EXPECT_EQ(readBytes(saveFolder / "Grip"), gripFile);
    EXPECT_FALSE(fs::exists(saveFolder / "RaceStandingsRookie"));
    EXPECT_FALSE(fs::exists(saveFolder / SaveJournal::fileName)) << "removed once the keys are down";
}

}  // namespace
}  // namespace dirtline::test
