// The save store when the disk fails the game: a full disk, a read-only folder, files cut short,
// a missing folder. The faults are injected through the store's file operations, so they need no
// root, no special file system and no real disk to fill. In every case the game says what went
// wrong, what is on disk stays as it was, and the next start boots with nothing lost.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "platform/core/FileOps.h"
#include "platform/ui/CanvasGroup.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

// Fails chosen calls the way the system would.
class FaultyFiles : public FileOps {
public:
    enum class Fault { None, DiskFull, ReadOnly, NoFolders };
    Fault fault = Fault::None;
    std::size_t bytesLeft = 0;  // a full disk still takes this many bytes
    int failed = 0;

    int open(const char* path, int flags, unsigned mode) override {
        if (fault == Fault::ReadOnly && (flags & (O_WRONLY | O_RDWR | O_CREAT))) return fail(EROFS);
        return FileOps::open(path, flags, mode);
    }
    long write(int fd, const void* buffer, std::size_t size) override {
        if (fault == Fault::DiskFull) {
            if (bytesLeft == 0) return fail(ENOSPC);
            size = std::min(size, bytesLeft);
            bytesLeft -= size;
        }
        return FileOps::write(fd, buffer, size);
    }
    int rename(const char* from, const char* to) override {
        return fault == Fault::ReadOnly ? fail(EROFS) : FileOps::rename(from, to);
    }
    int link(const char* from, const char* to) override {
        return fault == Fault::ReadOnly ? fail(EROFS) : FileOps::link(from, to);
    }
    int unlink(const char* path) override { return fault == Fault::ReadOnly ? fail(EROFS) : FileOps::unlink(path); }
    int mkdir(const char* path, unsigned mode) override {
        if (fault == Fault::ReadOnly) return fail(EROFS);
        if (fault == Fault::NoFolders) return fail(EACCES);
        return FileOps::mkdir(path, mode);
    }

private:
    int fail(int error) {
        ++failed;
        errno = error;
        return -1;
    }
};

class StoreFaultTest : public GameFixture {
protected:
    StoreFaultTest() : GameFixture("store-faults") {}
    // The engine's save session uses the file operations until it ends, so it ends first.
    ~StoreFaultTest() override { engine.reset(); }


    // A profile with a value of every type off its default: the state no fault may lose.
    void playedProfile() {
        boot();
        PlayerStats& stats = *PlayerStats::Instance;
        stats.SetCash(4321);
        stats.SetGrip(3.5f);
        stats.SetName_("Ann");
        OpponentsStats::Instance->SetOverallStandingsRookie(StandingsMap{{"Ann", 25}, {"Bob", 18}, {"Cy", 15}});
        engine.reset();
        Log::clear();
    }

    Files files() const {
        Files out;
        for (const std::string& name : keyFileNames(saveFolder)) out[name] = readBytes(saveFolder / name);
        return out;
    }

    bool playable() {
        return !get<CanvasGroup>("Canvas/InputPanel").blocksRaycasts &&
               get<CanvasGroup>("Canvas/MainButtons/PlayButtons").blocksRaycasts;
    }

    FaultyFiles faulty;
};

TEST_F(StoreFaultTest, AFullDiskOrAReadOnlyFolderKeepsWhatIsOnDiskAndTheNextBootLosesNothing) {
    struct {
        const char* what;
        FaultyFiles::Fault fault;
        std::size_t bytesLeft;
        const char* reason;
    } cases[] = {
        {"disk full", FaultyFiles::Fault::DiskFull, 0, "No space left on device"},
        {"disk full part way through a record", FaultyFiles::Fault::DiskFull, 7, "No space left on device"},
        {"read-only folder", FaultyFiles::Fault::ReadOnly, 0, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saveFolder = freshFolder(std::string("store-faults-") + c.what);
        playedProfile();
        const Files before = files();

        faulty.fault = c.fault;
        faulty.bytesLeft = c.bytesLeft;
        faulty.failed = 0;
        boot(faulty);
        // The menu's rewrite of the name failed and said so; the menu is usable all the same.
        EXPECT_TRUE(Log::contains(LogLevel::Error, c.reason));
        EXPECT_TRUE(playable());
        EXPECT_EQ(PlayerStats::Instance->Cash(), 4321);

        // A write during play fails to its caller with the reason; the game goes on with the value
        // written, and the disk keeps the state before it.
        try {
            PlayerStats::Instance->SetCash(99);
            ADD_FAILURE() << "the save did not fail";
        } catch (const SaveStoreError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Save store: cannot save key 'Cash': ") + c.reason);
        }
        EXPECT_THROW(OpponentsStats::Instance->SetRaceStandingsRookie(StandingsMap{{"Ann", 12}}), SaveStoreError);
        EXPECT_EQ(PlayerStats::Instance->Cash(), 99);
        EXPECT_GT(faulty.failed, 0);
        EXPECT_EQ(files(), before);  // byte for byte, and no temporary file left behind

        faulty.fault = FaultyFiles::Fault::None;
        Log::clear();
        boot(faulty);
        EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
        EXPECT_TRUE(playable());
        EXPECT_EQ(PlayerStats::Instance->Cash(), 4321);
        EXPECT_EQ(PlayerStats::Instance->Grip(), 3.5f);
        EXPECT_EQ(PlayerStats::Instance->Name_(), "Ann");
        EXPECT_EQ(OpponentsStats::Instance->OverallStandingsRookie(),
                  (StandingsMap{{"Ann", 25}, {"Bob", 18}, {"Cy", 15}}));
        EXPECT_EQ(files(), before);
    }
}

TEST_F(StoreFaultTest, AFileCutShortAtAnyByteIsKeptAsideAndEverythingElseBoots) {
    playedProfile();
    const Files before = files();
    struct {
        const char* key;
        std::function<void()> expectDefault;
    } keys[] = {
        {"Cash", []  { EXPECT_EQ(PlayerStats::Instance->Cash(), 1000); }},
        {"Grip", []  { EXPECT_EQ(PlayerStats::Instance->Grip(), 2.65f); }},
        // No default name: the menu asks for one again.
        {"Name", [this] { EXPECT_EQ(get<CanvasGroup>("Canvas/InputPanel").alpha, 1.0f); }},
        {"OverallStandingsRookie", []  { EXPECT_TRUE(OpponentsStats::Instance->OverallStandingsRookie().empty()); }},
    };
    for (const auto& k : keys) {
        const std::vector<std::uint8_t>& whole = before.at(k.key);
        for (std::size_t size = 0; size < whole.size(); ++size) {
            SCOPED_TRACE(std::string(k.key) + " cut to " + std::to_string(size) + " bytes");
            fs::remove_all(saveFolder);
            fs::create_directories(saveFolder);
            for (const auto& [name, bytes] : before) writeBytes(saveFolder / name, bytes);
            const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
            writeBytes(saveFolder / k.key, cut);

            Log::clear();
            boot();
            EXPECT_TRUE(Log::contains(LogLevel::Error, std::string("the stored value of \"") + k.key + "\" cannot be read"));
            k.expectDefault();
            Files after = files();
            EXPECT_EQ(after.at(std::string(k.key) + ".corrupt"), cut);
            for (const auto& [name, bytes] : before)
                if (name != k.key) {
                    EXPECT_EQ(after.at(name), bytes) << name;
                }

            Log::clear();
            boot();
            EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
            EXPECT_EQ(files(), after);
        }
    }
}

TEST_F(StoreFaultTest, AFolderThatIsGoneOrCannotBeMadeIsReportedAndTheNextBootStartsAfresh) {
    // Removed while the game runs: the next write makes it again.
    playedProfile();
    boot();
    fs::remove_all(saveFolder);
    PlayerStats::Instance->SetCash(555);
    EXPECT_EQ(keyFileNames(saveFolder), std::vector<std::string>{"Cash"});
    boot();
    EXPECT_EQ(PlayerStats::Instance->Cash(), 555);
    EXPECT_EQ(PlayerStats::Instance->Engine(), 600);
    EXPECT_EQ(keyFileNames(saveFolder).size(), 27u);

    // Missing and impossible to make: every write says why, nothing half-made is left.
    fs::remove_all(saveFolder);
    faulty.fault = FaultyFiles::Fault::NoFolders;
    Log::clear();
    boot(faulty);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Profile: the defaults could not be saved (Save store: cannot save keys "));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "'Cash'"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "cannot create folder " + saveFolder.string() + ": Permission denied"));
    EXPECT_FALSE(fs::exists(saveFolder));

    faulty.fault = FaultyFiles::Fault::None;
    Log::clear();
    boot(faulty);
    EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
    EXPECT_EQ(PlayerStats::Instance->Cash(), 1000);
    EXPECT_EQ(get<CanvasGroup>("Canvas/InputPanel").alpha, 1.0f);
    EXPECT_EQ(keyFileNames(saveFolder).size(), 27u);
}

}  // namespace
}  // namespace dirtline::test
