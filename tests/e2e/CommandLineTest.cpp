// The executable itself: run modes, the script driver and command-line errors.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <variant>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/core/FolderLock.h"
#include "profile/SaveStore.h"
#include "profile/StandingsMap.h"

namespace dirtline::test {
namespace {


// Drives the built game from outside and checks three things: the exit code, the printed text and
// the save folder left on disk. Many tests follow the same path: boot a few frames to create a
// profile, edit it through SaveStore, run the game again on that folder, often with a script found
// by this helper, then read the store back. The order matters, because the edits are meant to land
// on a profile that already exists. Other tests pass unusable arguments or a folder locked by
// another process, and check that the run is refused and, where it matters, that nothing was
// written.
std::string script(const char* name) { return std::string(DIRTLINE_TEST_DATA_DIR) + "/scripts/" + name; }

TEST(CommandLine, HelpListsEveryOption) {
    GameRun run = runGame("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--headless", "--data-dir", "--seed", "--scene", "--frames", "--seconds", "--script"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

TEST(CommandLine, HeadlessBootReachesTheMainMenuAndLeavesTheStoreBehind) {
    std::filesystem::path folder = freshFolder("cli-boot");
    GameRun run = runGame("--headless --frames 5 --data-dir " + folder.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The run must stop by itself at the frame limit, and five frames have to be enough to get
    // through the boot to the menu.
    EXPECT_NE(run.output.find("Stopped after 5 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("in scene \"Main_Menu\""), std::string::npos) << run.output;
    EXPECT_EQ(fileNames(folder).size(), 27u);
    // The starting cash is read back through the store, so the files are shown to hold usable
    // values and not merely to exist.
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("Cash"), 1000);
}

TEST(CommandLine, ScriptedFirstLaunchNamesThePlayerAndOpensTheRookieMenu) {
    std::filesystem::path folder = freshFolder("cli-first-launch");
    GameRun run = runGame("--headless --data-dir " + folder.string() + " --script " + script("first_launch.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A zero exit and this text show that the script ran through; the name is then read from disk,
    // to prove that it was saved and not just displayed.
    EXPECT_NE(run.output.find("commands passed"), std::string::npos) << run.output;
    EXPECT_EQ(SaveStore(folder).Load<std::string>("Name"), "Ann Driver");
}

TEST(CommandLine, ScriptedDifficultyIsChosenInTheSettingsAndChangedInTheChampionshipMenu) {
    std::filesystem::path folder = freshFolder("cli-difficulty");
    GameRun run = runGame("--headless --data-dir " + folder.string() + " --script " + script("difficulty.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("commands passed"), std::string::npos) << run.output;
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("Difficulty"), 1);
}

TEST(CommandLine, ScriptedSettingsStoreTheSoundLevelsAndARenameKeepsThePoints) {
    std::filesystem::path folder = freshFolder("cli-settings");
    // The first run creates the profile. The saves below then replace values in it before the
    // scripted run starts.
    ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
    SaveStore store(folder);
    store.Save(std::string_view("Ann"), "Name");
    // Ann stands second, first and last in the three maps, so the rename meets the player's entry
    // at each kind of position. Her points differ too (10, 30 and 3), which would reveal a score
    // carried into the wrong map.
    const StandingsMap rookieRace{{"Maple", 8}, {"Ann", 10}, {"Moose", 6}};
    const StandingsMap rookieOverall{{"Ann", 30}, {"Maple", 24}};
    const StandingsMap proOverall{{"Lynx", 5}, {"Ann", 3}};
    store.Save(rookieRace, "RaceStandingsRookie");
    store.Save(rookieOverall, "OverallStandingsRookie");
    store.Save(proOverall, "OverallStandingsPro");

    GameRun run = runGame("--headless --data-dir " + folder.string() + " --script " + script("settings.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("commands passed"), std::string::npos) << run.output;

    // The same store object wrote "Ann" before the run and must now give "Bea", so these checks
    // rely on Load reading what the game process left in the folder.
    EXPECT_EQ(store.Load<std::int32_t>("MusicVolume"), 75);
    EXPECT_EQ(store.Load<std::int32_t>("SoundVolume"), 0);
    EXPECT_EQ(store.Load<std::string>("Name"), "Bea");
    // Each driver keeps their place; maps the player never scored in are left alone.
    EXPECT_EQ(store.Load<StandingsMap>("RaceStandingsRookie"), (StandingsMap{{"Maple", 8}, {"Bea", 10}, {"Moose", 6}}));
    EXPECT_EQ(store.Load<StandingsMap>("OverallStandingsRookie"), (StandingsMap{{"Bea", 30}, {"Maple", 24}}));
    EXPECT_EQ(store.Load<StandingsMap>("OverallStandingsPro"), (StandingsMap{{"Lynx", 5}, {"Bea", 3}}));
    // No points were stored for this championship, so the rename must not create an entry for the
    // new name.
    EXPECT_TRUE(store.Load<StandingsMap>("RaceStandingsAmateur").empty());
}

TEST(CommandLine, ScriptedTapOnALockedChampionshipSaysWhatUnlocksItForAWhile) {
    std::filesystem::path folder = freshFolder("cli-locked-hint");
    GameRun run = runGame("--headless --data-dir " + folder.string() + " --script " + script("locked_hint.txt"));
    // The expectations are in the script itself. A failed one makes the game exit with 1, so the
    // exit code is enough here.
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(CommandLine, FirstRaceHintsShowOnlyUntilAProfileHasRaced) {
    struct Case {
        const char* what;
        const char* key;  // stored besides the name; null: none
        std::int32_t value;
        bool shown;
    };
    // Each of the last three rows stores a single key, which shows that any one of them is enough
    // to hide the hints.
    for (const Case& c : {Case{"a new profile", nullptr, 0, true},
                          Case{"a profile from before the hints, with a race run", "CurrentRaceRookie", 2, false},
                          Case{"a profile from before the hints, after a championship", "AmateurChampStat", 1, false},
                          Case{"a profile whose race has finished", "RaceHintsShown", 1, false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::path folder = freshFolder("cli-hints");
        ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
        // All four profiles get the same name, so the stored key is the only difference between
        // the cases.
        SaveStore(folder).Save(std::string_view("Ann"), "Name");
        if (c.key) SaveStore(folder).Save(c.value, c.key);
        // All cases run the same script, which expects the hints to be shown. For the hidden cases
        // it must therefore fail, and matching the message with its line number keeps a failure
        // elsewhere in the script from counting as a pass.
        GameRun run = runGame("--headless --scene Canada --data-dir " + folder.string() + " --script " + script("first_race_hints.txt"));
        if (c.shown)
            EXPECT_EQ(run.exitCode, 0) << run.output;
        else
            EXPECT_NE(run.output.find("first_race_hints.txt:4: expected 'Canvas/FirstRaceHints' shown, it is hidden"),
                      std::string::npos)
                << run.output;
    }
}

TEST(CommandLine, AFinishedRaceKeepsTheFirstRaceHintsFromShowingAgain) {
    std::filesystem::path folder = freshFolder("cli-hints-finished");
    ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
    // The boot alone must not create the key; otherwise the check after the race would prove
    // nothing about finishing it.
    EXPECT_FALSE(SaveStore(folder).Exists("RaceHintsShown"));
    ASSERT_EQ(runGame("--headless --autoplay-race Canada --seed 3 --data-dir " + folder.string()).exitCode, 0);
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("RaceHintsShown"), 1);
}

TEST(CommandLine, EscapePausesAScriptedRaceWhoseQuitLeavesEveryStoreFileAsItWas) {
    std::filesystem::path folder = freshFolder("cli-pause");
    ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
    SaveStore(folder).Save(std::string_view("Ann"), "Name");
    // Maps each file name to its raw bytes, so comparing two results finds files that were added,
    // removed or changed. Binary mode keeps the bytes as they are on disk.
    auto files = [&] {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            out[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return out;
    };
    // Taken after the name is saved, so that the test's own edit is not counted as a change made
    // by the race.
    const auto before = files();
    GameRun run = runGame("--headless --scene Canada --data-dir " + folder.string() + " --script " + script("pause_quit.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(files(), before);
}

TEST(CommandLine, AFailedExpectationExitsNonZeroNamingTheLine) {
    std::filesystem::path folder = freshFolder("cli-locked");
    GameRun run = runGame("--headless --data-dir " + folder.string() + " --script " + script("locked_pro.txt"));
    // A failed expectation exits with 1, whereas a script line that cannot be understood gives 2
    // and a save folder in use gives 3, as the tests further down check.
    EXPECT_EQ(run.exitCode, 1);
    // The message gives the script's file and line, then both the expected and the actual scene.
    EXPECT_NE(run.output.find("locked_pro.txt:5: expected scene \"Menu_Choose_Race_Pro\", the active scene is "
                              "\"Main_Menu\""),
              std::string::npos)
        << run.output;
}

TEST(CommandLine, BadArgumentsGetOneClearMessage) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    // Each message must contain the option or the value at fault, so the user can see which
    // argument to change.
    for (const Case& c : {Case{"--frames many", "--frames"}, Case{"--scene Nowhere --headless", "no scene named 'Nowhere'"},
                          Case{"--script /no/such/file", "/no/such/file"}, Case{"--bogus", "--bogus"}}) {
        GameRun run = runGame(c.arguments + " --data-dir " + freshFolder("cli-bad").string());
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
}

TEST(CommandLine, ValuesNoRunCouldUseAreRefusedBeforeTheBoot) {
    const std::filesystem::path folder = freshFolder("cli-unusable");
    const std::filesystem::path file = folder / "a-file", fifo = folder / "a-fifo";
    // A regular file of one byte, used below where a folder is required.
    writeBytes(file, {0x41});
    // This has to succeed: with no FIFO there, the last case would be refused for a missing file
    // instead of for its type.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // This subfolder is deliberately not created, so its existence at the end would show that some
    // run had got as far as booting.
    const std::string saves = " --data-dir " + (folder / "saves").string();
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The numbers sit just outside what is accepted or in a form that is not. Zero championships
    // is one below the minimum, -1 must not wrap round to a huge unsigned seed, the twenty nines
    // exceed even a 64-bit integer, and 1e3 is refused although it equals 1000.
    for (const Case& c : {Case{"--seconds nan" + saves, "--seconds: expected a finite number of seconds"},
                          Case{"--seconds inf" + saves, "--seconds"},
                          Case{"--autoplay-race Canada --autoplay-stop nan" + saves,
                               "--autoplay-stop: expected a finite number of seconds from 0 to 10000000"},
                          Case{"--frames 99999999999999999999" + saves,
                               "--frames: expected a whole number of frames from 0 to 1000000000"},
                          Case{"--frames 1e3" + saves, "--frames: expected a whole number of frames"},
                          Case{"--autoplay --championships 0" + saves,
                               "--championships: expected a whole number of championships from 1 to 100"},
                          Case{"--seed -1" + saves, "--seed: expected a whole number from 0 to 18446744073709551615"},
                          // Empty, it would fall back to the player's own profile.
                          Case{"--seconds 1 --data-dir ''", "--data-dir: the folder name is empty"},
                          Case{"--autoplay-race Canada --data-dir " + file.string(), "is not a folder"},
                          // Opening a FIFO would wait for a writer for ever.
                          Case{"--script " + fifo.string() + saves, "is not a regular file"}}) {
        GameRun run = runGame("--headless " + c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "saves"));
}

TEST(CommandLine, AScriptLineOfBinaryGarbageIsReportedEscaped) {
    const std::filesystem::path folder = freshFolder("cli-garbage-script");
    const std::filesystem::path file = folder / "garbage.txt";
    writeBytes(file, {'f', 'r', 'a', 'm', 'e', 's', ' ', '1', '\n', 0x1B, '[', '2', 'J', 0xFF, 0xC3, 0xA9, 0x07, '\n'});
    GameRun run = runGame("--headless --data-dir " + (folder / "saves").string() + " --script " + file.string());
    EXPECT_EQ(run.exitCode, 2);
    // A whole UTF-8 letter (é) stays as it is; the escape, the stray byte and the bell do not.
    EXPECT_NE(run.output.find("garbage.txt:2: unknown command '\\x1B[2J\\xFF\xC3\xA9\\x07'"), std::string::npos)
        << run.output;
    // No raw escape byte may appear anywhere in the output, or printing the error would let the
    // script control the terminal.
    EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
}

// The first instance is played here by a child process holding the folder's lock, as the game
// does for its whole run; the second must leave every byte of the first one's folder alone.
TEST(CommandLine, ASecondInstanceOnTheSameSaveFolderIsRefusedBeforeItTouchesAnything) {
    const std::filesystem::path folder = freshFolder("cli-second-instance");
    ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
    // An amount other than the starting 1000, so a profile reset to its defaults would be noticed.
    SaveStore(folder).Save(4321, "Cash");
    // An unfinished save of the first instance, which a crash sweep would take for a leftover.
    int ready[2], release[2];
    // Two pipes keep the processes in step: the child reports on ready once it holds the lock,
    // then waits on release until the parent lets it end.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        // The lock must stay in scope until the child exits. The child leaves through _exit, so it
        // never returns into the test runner it was forked from.
        auto lock = FolderLock::take(folder);
        // The name carries the child's own process id, and that process is alive while the second
        // instance runs.
        const std::string temporary = ".savestore-" + std::to_string(::getpid()) + "-0.tmp";
        std::ofstream(folder / temporary) << "half";
        char byte = std::holds_alternative<FolderLock>(lock) ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char locked = 0;
    // Blocks until the child has tried the lock and written its temporary file, so the second
    // instance cannot start too early. A byte of 1 means that the lock was obtained.
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);
    const auto before = [&] {
        std::map<std::string, std::vector<std::uint8_t>> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out[entry.path().filename().string()] = readBytes(entry.path());
        return out;
    };
    // Called after the child's report, so the half-written temporary file is part of the state
    // that must survive.
    const auto firstFiles = before();
    // Both a plain start and an autoplay race are tried, since either could write to the folder.
    for (const char* run : {"--headless --frames 3", "--headless --autoplay-race Canada"}) {
        SCOPED_TRACE(run);
        GameRun second = runGame(std::string(run) + " --data-dir " + folder.string());
        EXPECT_EQ(second.exitCode, 3);
        EXPECT_NE(second.output.find("Dirtline is already running with this save folder (" + folder.string() + ")"),
                  std::string::npos)
            << second.output;
        EXPECT_EQ(before(), firstFiles);
    }
    // The value is irrelevant; any byte wakes the child. Waiting for its end afterwards ensures
    // that the lock is released before the next start.
    char byte = 0;
    (void)!::write(release[1], &byte, 1);
    ::waitpid(first, nullptr, 0);
    // Once the first has ended, its lock is gone with it and the next start sweeps its leftover.
    GameRun next = runGame("--headless --frames 3 --data-dir " + folder.string());
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("Cash"), 4321);
    // The count is back to that of a normal boot, so the child's temporary file is gone while the
    // cash above was kept.
    EXPECT_EQ(fileNames(folder).size(), 27u);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(CommandLine, SceneOptionBootsThroughPreloadThenLoadsTheScene) {
    std::filesystem::path folder = freshFolder("cli-scene");
    GameRun run = runGame("--headless --frames 3 --scene Menu_Choose_Race_Amateur --data-dir " + folder.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Three frames must cover both the boot and the change to the requested scene.
    EXPECT_NE(run.output.find("in scene \"Menu_Choose_Race_Amateur\""), std::string::npos) << run.output;
    EXPECT_EQ(fileNames(folder).size(), 27u);  // the profile booted first
}

}  // namespace
}  // namespace dirtline::test
