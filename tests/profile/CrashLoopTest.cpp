// A whole championship (name, purchases, seven races, the trophy room) is played once through a
// file layer that records every change it makes to the save folder. The run is then cut at every
// one of those changes in turn: the folder is rebuilt with the changes before the cut only, which
// is what a process killed at that moment leaves on disk, and the next start's repair runs on it.
// Whatever the cut, the repaired profile must be one the game itself had after some whole save
// group: never a race paid but not counted, an upgrade unpaid, or a prize paid twice.
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "frontend/AutoplayGame.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"
#include "profile/SaveFiles.h"
#include "profile/SaveJournal.h"
#include "profile/SaveStore.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

Files keyFiles(const fs::path& folder) {
    Files out;
    if (!fs::exists(folder)) return out;
    for (const std::string& name : keyFileNames(folder)) out[name] = readBytes(folder / name);
    return out;
}

// Passes every call through and notes each change to the folder as a replayable step.
class RecordingFiles : public FileOps {
public:
    struct Step {
        enum Kind { Create, Append, Rename, Unlink, Mkdir, Link } kind;
        std::string from, to;  // names relative to the folder
        Bytes bytes;
    };
    explicit RecordingFiles(fs::path folder) : _folder(std::move(folder)) {}

    std::vector<Step> steps;
    std::vector<Files> groups;            // the key files after each group reached the disk
    std::vector<std::size_t> groupSteps;  // how many steps had been made by then

    int open(const char* path, int flags, unsigned mode) override {
        int fd = FileOps::open(path, flags, mode);
        if (fd >= 0 && (flags & (O_WRONLY | O_RDWR))) {
            _writers[fd] = name(path);
            if (flags & (O_CREAT | O_TRUNC)) note({Step::Create, name(path), {}, {}});
        }
        return fd;
    }
    long write(int fd, const void* buffer, std::size_t size) override {
        long put = FileOps::write(fd, buffer, size);
        if (put > 0 && _writers.contains(fd)) {
            const auto* bytes = static_cast<const std::uint8_t*>(buffer);
            note({Step::Append, _writers[fd], {}, Bytes(bytes, bytes + put)});
        }
        return put;
    }
    // A kill loses nothing the kernel already has, flushed or not: the flushes only cost time here.
    int fsync(int) override { return 0; }
    int close(int fd) override {
        _writers.erase(fd);
        return FileOps::close(fd);
    }
    int rename(const char* from, const char* to) override {
        int result = FileOps::rename(from, to);
        if (result == 0) note({Step::Rename, name(from), name(to), {}});
        return result;
    }
    int link(const char* from, const char* to) override {
        int result = FileOps::link(from, to);
        if (result == 0) note({Step::Link, name(from), name(to), {}});
        return result;
    }
    int unlink(const char* path) override {
        int result = FileOps::unlink(path);
        if (result == 0) note({Step::Unlink, name(path), {}, {}});
        return result;
    }
    int mkdir(const char* path, unsigned mode) override {
        int result = FileOps::mkdir(path, mode);
        if (result == 0 && name(path).empty()) note({Step::Mkdir, {}, {}, {}});
        return result;
    }
    void saved(const char*) override {
        groups.push_back(keyFiles(_folder));
        groupSteps.push_back(steps.size());
    }

private:
    std::string name(const char* path) const {
        std::string relative = fs::path(path).lexically_relative(_folder).string();
        return relative == "." ? "" : relative;
    }
    void note(Step step) { steps.push_back(std::move(step)); }

    fs::path _folder;
    std::map<int, std::string> _writers;
};

// What a process killed just before step `cut` leaves: the first `cut` steps, applied anew.
void replay(const std::vector<RecordingFiles::Step>& steps, std::size_t cut, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (std::size_t i = 0; i < cut; ++i) {
        const RecordingFiles::Step& s = steps[i];
        switch (s.kind) {
            case RecordingFiles::Step::Mkdir: break;  // the folder is there from the start
            case RecordingFiles::Step::Create: writeBytes(folder / s.from, {}); break;
            case RecordingFiles::Step::Append: {
                Bytes bytes = readBytes(folder / s.from);
                bytes.insert(bytes.end(), s.bytes.begin(), s.bytes.end());
                writeBytes(folder / s.from, bytes);
                break;
            }
            case RecordingFiles::Step::Rename: fs::rename(folder / s.from, folder / s.to); break;
            case RecordingFiles::Step::Link: fs::create_hard_link(folder / s.from, folder / s.to); break;
            case RecordingFiles::Step::Unlink: fs::remove(folder / s.from); break;
        }
    }
}

std::int32_t intOf(const Files& files, const std::string& key) {
    return SaveStore::Decode<std::int32_t>(files.at(key), key);
}
float floatOf(const Files& files, const std::string& key) { return SaveStore::Decode<float>(files.at(key), key); }

// Each tuning value is its default raised once per stage bought, as the shop does it.
void expectUpgradesMatchStages(const Files& f) {
    if (!f.contains("EngineUpgradeCount")) return;  // cut inside the first boot: nothing to match
    EXPECT_EQ(intOf(f, "Engine"), 600 + 15 * intOf(f, "EngineUpgradeCount"));
    EXPECT_EQ(intOf(f, "Handling"), 2750 + 140 * intOf(f, "HandlingUpgradeCount"));
    const int suspension = intOf(f, "SuspensionUpgradeCount");
    EXPECT_TRUE(intOf(f, "Suspension") == 1350 + 160 * suspension || intOf(f, "Suspension") == 1350 + 100 * suspension);
    float grip = 2.65f, boost = 64.0f, offRoad = 2.5f;
    for (int i = 0; i < intOf(f, "GripUpgradeCount"); ++i) grip += 0.35f;
    for (int i = 0; i < intOf(f, "BoostTimeUpgradeCount"); ++i) boost -= 1.5f;  // the gauge fills sooner
    for (int i = 0; i < intOf(f, "OffRoadUpgradeCount"); ++i) offRoad -= 0.15f;  // less penalty
    EXPECT_EQ(floatOf(f, "Grip"), grip);
    EXPECT_EQ(floatOf(f, "BoostTime"), boost);
    EXPECT_EQ(floatOf(f, "OffRoad"), offRoad);
}

// The repair's flushes cost real disk waits and prove nothing here: a kill loses no flushed data.
class UnflushedFiles : public FileOps {
public:
    int fsync(int) override { return 0; }
};

struct Recording {
    std::vector<RecordingFiles::Step> steps;
    std::vector<Files> groups;
    std::vector<std::size_t> groupSteps;
};

const Recording& championship() {
    static const Recording recording = [] {
        const fs::path folder = freshFolder("crash-loop-recording");
        RecordingFiles files(folder);
        {
            Random::seed(3);
            EngineConfig config;
            config.persistentDataPath = folder;
            config.files = &files;
            Engine engine(config);
            registerGameComponents(engine);
            EXPECT_TRUE(engine.scenes().loadNow("Preload"));
            AutoplayGame autoplay;
            autoplay.settings.enabled = true;
            autoplay.settings.championships = 1;
            EXPECT_EQ(autoplay.run(engine), 0);
        }
        return Recording{files.steps, files.groups, files.groupSteps};
    }();
    return recording;
}

// Every so many cuts, the whole game boots on the repaired folder, as the player's next start would.
constexpr std::size_t bootEvery = 37;

TEST(CrashLoopTest, EveryCutOfAChampionshipRepairsToTheProfileAfterAWholeGroup) {
    const Recording& r = championship();
    ASSERT_GT(r.groups.size(), 20u) << "the championship saved too little to be one";
    // The profile at the end: seven races counted, something bought, the trophy room passed.
    const Files& last = r.groups.back();
    EXPECT_EQ(intOf(last, "CurrentRaceRookie"), 0);
    EXPECT_GT(intOf(last, "EngineUpgradeCount") + intOf(last, "GripUpgradeCount") + intOf(last, "HandlingUpgradeCount"), 0);

    // Hundreds of rebuilt folders: in memory where the system offers it, to spare the disk.
    const fs::path folder = fs::is_directory("/dev/shm")
                                ? fs::path("/dev/shm") / ("dirtline-crash-loop-" + std::to_string(::getpid()))
                                : freshFolder("crash-loop");
    Log::setEcho(false);  // every cut inside a group logs its repair
    for (std::size_t cut = 0; cut <= r.steps.size(); ++cut) {
        SCOPED_TRACE("cut before step " + std::to_string(cut) + " of " + std::to_string(r.steps.size()));
        replay(r.steps, cut, folder);
        UnflushedFiles files;
        { SaveJournal repair(folder, files); }
        const Files repaired = keyFiles(folder);

        // The groups done before the cut, and the one it fell in: the profile is one of them.
        std::size_t done = 0;
        while (done < r.groupSteps.size() && r.groupSteps[done] <= cut) ++done;
        bool whole = repaired.empty() && done <= 1;
        for (std::size_t g = done == 0 ? 0 : done - 1; g < std::min(done + 1, r.groups.size()) && !whole; ++g)
            whole = repaired == r.groups[g];
        EXPECT_TRUE(whole) << "after " << done << " groups the folder holds " << repaired.size() << " keys";
        expectUpgradesMatchStages(repaired);
        for (const std::string& name : fileNames(folder)) {
            EXPECT_FALSE(SaveFiles::isTemporary(name)) << name;
            EXPECT_NE(name, SaveJournal::fileName);
        }
        if (cut % bootEvery == 0) {
            replay(r.steps, cut, folder);
            EngineConfig config;
            config.persistentDataPath = folder;
            config.files = &files;
            Engine engine(config);
            registerGameComponents(engine);
            ASSERT_TRUE(engine.scenes().loadNow("Preload"));
            engine.runFrames(2);
            EXPECT_EQ(engine.scenes().activeSceneName(), "Main_Menu");
            if (repaired.contains("Cash")) {
                EXPECT_EQ(PlayerStats::Instance->Cash(), intOf(repaired, "Cash"));
            }
            EXPECT_EQ(PlayerStats::Instance->EngineUpgradeCount(),
                      repaired.contains("EngineUpgradeCount") ? intOf(repaired, "EngineUpgradeCount") : 0);
        }
        if (HasFailure()) break;
    }
    fs::remove_all(folder);
    Log::setEcho(true);
}

}  // namespace
}  // namespace dirtline::test
