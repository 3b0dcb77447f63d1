// Time trials through the executable, on profiles in scratch folders: what a trial writes, the
// ghost it keeps and replaces, and the ghost files an import takes or refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "race/Ghost.h"
#include "support/TestSupport.h"

namespace dirtline {
namespace {

using test::freshFolder;
using test::GameRun;
using test::runGame;

std::string script(const char* name) { return std::string(DIRTLINE_TEST_DATA_DIR) + "/scripts/" + name; }

GameRun inFolder(const std::filesystem::path& folder, const std::string& arguments) {
    return runGame("--headless --seed 3 --data-dir '" + folder.string() + "' " + arguments);
}

// Every key file of the profile but the track's best lap and ghost, byte for byte.
std::map<std::string, std::vector<std::uint8_t>> keysBesidesBestAndGhost(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> keys;
    for (const std::string& name : test::keyFileNames(folder))
        if (!name.starts_with("BestLap") && !name.starts_with("Ghost")) keys[name] = test::readBytes(folder / name);
    return keys;
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "Time trial "Canada": 1:01.63 (laps ...)" without what follows the laps.
std::string timeLine(const std::string& output) {
    const std::size_t from = output.find("Time trial \"");
    if (from == std::string::npos) return "";
    return output.substr(from, output.find(')', from) - from);
}

void writeText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(TimeTrialRun, ATrialChangesNothingButTheBestLapAndTheGhost) {
    const auto folder = freshFolder("profile");
    // A profile in the middle of a championship: cash, standings and a race counter to keep.
    ASSERT_EQ(inFolder(folder, "--autoplay-race Canada").exitCode, 0);
    const auto before = keysBesidesBestAndGhost(folder);
    GameRun run = inFolder(folder, "--autoplay-time-trial Brazil");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("new best time"), std::string::npos) << run.output;
    EXPECT_EQ(keysBesidesBestAndGhost(folder), before);
    EXPECT_TRUE(std::filesystem::exists(folder / "BestLapBrazil"));
    EXPECT_TRUE(std::filesystem::exists(folder / "GhostBrazil"));
}

TEST(TimeTrialRun, ABeatenGhostIsReplacedAndASlowerRunLeavesIt) {
    const auto folder = freshFolder("profile");
    // A novice's run first, beaten by the autopilot's (by several seconds on Canada), which a
    // second novice run cannot beat.
    const std::string novice = "--driver human --driver-skill novice --autoplay-time-trial Canada";
    GameRun first = inFolder(folder, novice);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto noviceGhost = test::readBytes(folder / "GhostCanada");
    GameRun faster = inFolder(folder, "--autoplay-time-trial Canada");
    ASSERT_EQ(faster.exitCode, 0) << faster.output;
    EXPECT_NE(faster.output.find("new best time"), std::string::npos) << faster.output;
    const auto autopilotGhost = test::readBytes(folder / "GhostCanada");
    EXPECT_NE(autopilotGhost, noviceGhost);
    GameRun slower = inFolder(folder, novice);
    ASSERT_EQ(slower.exitCode, 0) << slower.output;
    EXPECT_EQ(slower.output.find("new best time"), std::string::npos) << slower.output;
    // The ghost beside it touched nothing: the same driver drives the same run as with none.
    EXPECT_EQ(timeLine(slower.output), timeLine(first.output));
    EXPECT_FALSE(timeLine(first.output).empty());
    EXPECT_EQ(test::readBytes(folder / "GhostCanada"), autopilotGhost);
}

TEST(TimeTrialRun, AnExportedGhostReplaysToItsOwnTimesOnAFreshProfile) {
    const auto mine = freshFolder("mine");
    GameRun raced = inFolder(mine, "--autoplay-time-trial Spain");
    ASSERT_EQ(raced.exitCode, 0) << raced.output;
    const auto file = mine / "spain.ghost";
    ASSERT_EQ(inFolder(mine, "--export-ghost Spain '" + file.string() + "'").exitCode, 0);
    const auto friends = freshFolder("friend");
    GameRun imported = inFolder(friends, "--import-ghost '" + file.string() + "'");
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_NE(imported.output.find("checked and kept"), std::string::npos) << imported.output;
    EXPECT_EQ(test::readBytes(friends / "GhostSpain"), test::readBytes(mine / "GhostSpain"));
    // The replay check is a replay: it leaves no best lap of its own.
    EXPECT_FALSE(std::filesystem::exists(friends / "BestLapSpain"));
}

TEST(TimeTrialRun, ABadGhostFileIsRefusedWithItsMessageAndNothingIsStored) {
    const auto source = freshFolder("source");
    ASSERT_EQ(inFolder(source, "--driver human --autoplay-time-trial Canada").exitCode, 0);
    ASSERT_EQ(inFolder(source, "--export-ghost Canada '" + (source / "g").string() + "'").exitCode, 0);
    const std::string text = readText(source / "g");
    std::string error;
    const Ghost ghost = Ghost::fromText(text, error).value();
    auto changed = [&](auto change) {
        Ghost g = ghost;
        change(g);
        return g.toText();
    };
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"damaged", text.substr(0, 40) + (text[40] == 'x' ? "y" : "x") + text.substr(41), "damaged"},
        {"truncated", text.substr(0, text.size() / 2), "ghost"},
        {"oversized", std::string(200000, 'A'), "more than the 12000"},
        {"not a ghost", "<html>hello</html>", "not a Dirtline ghost"},
        {"another version of the game", changed([](Ghost& g) { g.version = "dirtline 0.1"; }), "another version of the game"},
        {"another version of the track", changed([](Ghost& g) { g.trackDigest ^= 1; }), "another version of this track"},
        {"times its inputs do not drive", changed([](Ghost& g) { g.laps[2] -= 1.0f; }), "another version of this track"},
        {"a track the game lacks", changed([](Ghost& g) { g.track = "../Preload"; }), "track this game does not have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = freshFolder("target");
        ASSERT_EQ(inFolder(folder, "--frames 2").exitCode, 0);
        const auto before = test::keyFileNames(folder);
        // Beside the save folder, not in it: the boot sets aside any file there it cannot read.
        const auto file = freshFolder("ghost-file") / "in.ghost";
        writeText(file, c.text);
        GameRun run = inFolder(folder, "--import-ghost '" + file.string() + "'");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("nothing was stored"), std::string::npos) << run.output;
        EXPECT_EQ(test::keyFileNames(folder), before);
    }
}

TEST(TimeTrialRun, WhatTheCommandLineCannotUseIsOneMessage) {
    const auto folder = freshFolder("profile");
    const struct {
        std::string arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {"--autoplay-time-trial Atlantis", 2, "'Atlantis' is not a track of the championships"},
        {"--autoplay-time-trial RookieEnded", 2, "is not a track of the championships"},
        {"--export-ghost Canada '" + (folder / "g").string() + "'", 1, "there is no ghost of 'Canada' yet"},
        {"--import-ghost '" + (folder / "missing.ghost").string() + "'", 1, "the file cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        GameRun run = inFolder(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST(TimeTrialRun, GhostsOfTheLongestTrackFitInALink) {
    // USA is the longest lap of the eleven tracks; keys and touch buttons give whole deflections
    // (the human driver), the autopilot steers in between.
    const struct {
        const char* driver;
        std::size_t limit;
    } cases[] = {{"human", 2000}, {"autopilot", 8000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        const auto folder = freshFolder(c.driver);
        ASSERT_EQ(inFolder(folder, std::string("--driver ") + c.driver + " --autoplay-time-trial USA").exitCode, 0);
        ASSERT_EQ(inFolder(folder, "--export-ghost USA '" + (folder / "g").string() + "'").exitCode, 0);
        std::string text = readText(folder / "g");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        EXPECT_LE(text.size(), c.limit);
        RecordProperty(std::string(c.driver) + "_characters", static_cast<int>(text.size()));
    }
}

TEST(TimeTrialRun, TheMenuOpensATrialThatQuitsToTheMainMenu) {
    const auto folder = freshFolder("profile");
    GameRun run = inFolder(folder, "--script '" + script("time_trial.txt") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace dirtline
