// The autoplay run mode through the executable: its options, its errors, and a whole race on the
// game's own race scene. The race itself is tested in process (tests/frontend/AutoplayRaceTest.cpp).
#include <array>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace dirtline::test {
namespace {


// Starts the built game with autoplay arguments and judges it by its exit code and captured text.
// One test runs a table of unusable values and looks for the message each must print. The race
// test instead takes the final line of the output through lastLine, parses it as JSON and checks
// it car by car.
std::string lastLine(const std::string& text) {
    // Trailing newlines are skipped first, since output that ends in a newline would otherwise
    // give an empty last line. Text made only of newlines returns an empty string.
    std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    std::size_t start = text.rfind('\n', end);
    // For "a\nb\n", end is 2 and start is 1, so one character is taken from index 2: "b". Without
    // an earlier newline the line starts at 0.
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(AutoplayCommandLine, HelpListsTheAutoplayOptions) {
    GameRun run = runGame("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--autoplay-race", "--championship", "--json", "--driver", "--driver-skill", "--difficulty",
                               "--upgrades"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

TEST(AutoplayCommandLine, BadValuesGetOneClearMessageAndANonZeroExit) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The last two rows cover the upgrade list: a stage of 11 is refused, and from a
    // comma-separated list only the offending item is quoted.
    for (const Case& c : {Case{"--autoplay-race Nowhere", "--autoplay-race: no scene named 'Nowhere'"},
                          Case{"--autoplay-race TestTrack --championship bonus", "--championship: bonus not in"},
                          Case{"--autoplay-race TestTrack", "has no results panel"},
                          Case{"--autoplay-race Canada --driver robot", "--driver: robot not in"},
                          Case{"--autoplay-race Canada --driver human --driver-skill pro", "--driver-skill: pro not in"},
                          Case{"--autoplay-race Canada --difficulty extreme", "--difficulty: extreme not in"},
                          Case{"--autoplay-race Canada --upgrades engine=11", "--upgrades: 'engine=11' is not"},
                          Case{"--autoplay-race Canada --upgrades turbo=2,grip=1", "--upgrades: 'turbo=2' is not"}}) {
        GameRun run = runGame("--headless " + c.arguments + " --data-dir " + freshFolder("autoplay-cli-bad").string());
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
}

TEST(AutoplayCommandLine, TheCanadaRaceEndsWithEveryCarInTheJsonLine) {
    GameRun run = runGame("--headless --autoplay-race Canada --championship rookie --json --seed 5 --data-dir " +
                          freshFolder("autoplay-cli-canada").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Standings of the rookie championship"), std::string::npos) << run.output;
    // Only the last line is JSON; the readable standings checked above come before it in the same
    // output.
    nlohmann::json result = nlohmann::json::parse(lastLine(run.output));
    EXPECT_EQ(result["track"], "Canada");
    EXPECT_EQ(result["seed"], 5u);
    ASSERT_FALSE(result["cars"].empty());
    // Without this flag, a race with no car of that name would pass through the other branch
    // unnoticed.
    bool autopilotFound = false;
    for (std::size_t i = 0; i < result["cars"].size(); ++i) {
        const nlohmann::json& car = result["cars"][i];
        // The array is in finishing order, and places count from 1: index 0 holds place 1.
        EXPECT_EQ(car["place"], i + 1);
        // Three laps each: every car has a best lap; only the player's car boosts, from GO on.
        EXPECT_GT(car["best_lap_seconds"].get<double>(), 5.0) << car;
        if (car["name"] == "Autopilot") {
            autopilotFound = true;
            EXPECT_GE(car["boosts"].get<int>(), 1) << car;
        } else {
            EXPECT_EQ(car["boosts"], 0) << car;
        }
    }
    EXPECT_TRUE(autopilotFound) << run.output;
}

}  // namespace
}  // namespace dirtline::test
