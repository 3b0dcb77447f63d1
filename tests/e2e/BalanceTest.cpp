// The few balance figures that would regress without anyone noticing, measured through the
// executable with the human-like test driver; tools/balance_check.py measures the whole of it.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace dirtline::test {
namespace {

nlohmann::json raceResult(const std::string& arguments, const std::string& folder) {
    GameRun run = runGame("--headless --json " + arguments + " --data-dir " + freshFolder(folder).string());
    EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.output;
    const std::size_t end = run.output.find_last_not_of('\n');
    const std::size_t start = run.output.rfind('\n', end);
    const std::string last = run.output.substr(start == std::string::npos ? 0 : start + 1);
    return nlohmann::json::parse(last, nullptr, false);
}

TEST(Balance, TheHumanLikeDriverRepeatsItsRaceForTheSameSeed) {
    const std::string race = "--autoplay-race France --driver human --driver-skill novice --seed 4";
    nlohmann::json first = raceResult(race, "balance-repeat-1");
    nlohmann::json second = raceResult(race, "balance-repeat-2");
    ASSERT_FALSE(first.is_discarded());
    first.erase("wall_seconds");
    second.erase("wall_seconds");
    EXPECT_EQ(first, second);
    // It is not the autopilot under another name.
    nlohmann::json autopilot = raceResult("--autoplay-race France --seed 4", "balance-repeat-3");
    autopilot.erase("wall_seconds");
    EXPECT_NE(first["cars"], autopilot["cars"]);
}

// A new player on the default difficulty with the car they start with: the first championship's
// first track pays most of the time. On Hard the same driver and car rarely get there.
TEST(Balance, TheAverageDriverTakesAPaidPlaceOnCanadaOnNormalNotOnHard) {
    int paidNormal = 0, paidHard = 0;
    const int seeds = 6;
    for (int seed = 1; seed <= seeds; ++seed) {
        const std::string race = "--autoplay-race Canada --driver human --seed " + std::to_string(seed);
        const nlohmann::json normal = raceResult(race, "balance-normal-" + std::to_string(seed));
        const nlohmann::json hard = raceResult(race + " --difficulty hard", "balance-hard-" + std::to_string(seed));
        paidNormal += normal.value("player_place", 9) <= 4;
        paidHard += hard.value("player_place", 9) <= 4;
    }
    EXPECT_GE(paidNormal, 5) << "of " << seeds;
    EXPECT_LT(paidHard, paidNormal);
}

double playerSeconds(const nlohmann::json& race) {
    for (const auto& car : race["cars"])
        if (car["name"] == race["player"]) return car["race_seconds"].get<double>();
    ADD_FAILURE() << "no player in " << race.dump();
    return 0.0;
}

// The shop's engine is felt by both drivers: over four tracks of the Amateur field, ten stages
// take a good share off a race (without the steering curve following the engine's top speed
// they took 4 % from the autopilot and nothing from the human-like driver here).
TEST(Balance, TenEngineStagesMakeARaceFasterForBothDrivers) {
    for (const std::string driver : {"autopilot", "human"}) {
        double stock = 0.0, maxed = 0.0;
        for (const std::string track : {"Canada", "France", "Brazil", "Spain"}) {
            for (int seed : {1, 2, 3}) {
                const std::string race = "--autoplay-race " + track + " --championship amateur --driver " + driver +
                                         " --seed " + std::to_string(seed);
                stock += playerSeconds(raceResult(race, "balance-engine-stock"));
                maxed += playerSeconds(raceResult(race + " --upgrades engine=10", "balance-engine-maxed"));
            }
        }
        EXPECT_LT(maxed, 0.95 * stock) << driver;
    }
}

// Ten boost-time stages refill the gauge in 49 s instead of 64: a race of about two minutes then
// has room for one more boost about every other time.
TEST(Balance, TenBoostTimeStagesGiveTheAutopilotMoreBoosts) {
    int stock = 0, maxed = 0;
    for (const std::string track : {"Canada", "Brazil", "Spain"}) {
        for (int seed : {1, 2, 3}) {
            const std::string race = "--autoplay-race " + track + " --seed " + std::to_string(seed);
            const nlohmann::json plain = raceResult(race, "balance-boost-stock");
            const nlohmann::json upgraded = raceResult(race + " --upgrades boost=10", "balance-boost-maxed");
            for (const auto& car : plain["cars"])
                if (car["name"] == "Autopilot") stock += car["boosts"].get<int>();
            for (const auto& car : upgraded["cars"])
                if (car["name"] == "Autopilot") maxed += car["boosts"].get<int>();
        }
    }
    EXPECT_GE(maxed, stock + 3);
}

}  // namespace
}  // namespace dirtline::test
