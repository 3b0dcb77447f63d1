// The whole game played by --autoplay through the real menus, from an empty data folder, and
// checked against the store files alone: what the run printed must add up to what was saved.
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "profile/SaveStore.h"

namespace dirtline::test {
namespace {

struct Played {
    int races = 0;
    int racePrizes = 0;
    int purchases = 0;
    std::vector<std::string> trophyLines;  // "Rookie championship: ..."
    int championshipPrizes = 0;
    std::map<std::string, int> racesPerChampionship;
    std::map<std::string, std::vector<std::string>> tracks;  // per championship, in the order raced
    int lastCash = -1;
};

Played parse(const std::string& output) {
    static const std::regex race(R"(^(Rookie|Amateur|Professional) race (\d), (\w+): place (\d), prize (\d+), cash (\d+)$)");
    static const std::regex bought(R"(^  bought [a-z -]+ stage (\d+) for (\d+), cash (\d+)$)");
    static const std::regex trophy(R"(^(Rookie|Amateur|Professional) championship: (.+); prize (\d+), cash (\d+)$)");
    Played p;
    std::istringstream lines(output);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, race)) {
            ++p.races;
            ++p.racesPerChampionship[m[1]];
            p.tracks[m[1]].push_back(m[3]);
            p.racePrizes += std::stoi(m[5]);
            p.lastCash = std::stoi(m[6]);
        } else if (std::regex_match(line, m, bought)) {
            p.purchases += std::stoi(m[2]);
            p.lastCash = std::stoi(m[3]);
        } else if (std::regex_match(line, m, trophy)) {
            p.trophyLines.push_back(m[1].str() + ": " + m[2].str());
            p.championshipPrizes += std::stoi(m[3]);
            p.lastCash = std::stoi(m[4]);
        }
    }
    return p;
}

TEST(AutoplayChampionships, ThreeChampionshipsThroughTheMenusAddUpInTheStore) {
    const std::filesystem::path folder = freshFolder("autoplay-championships");
    // Seed 2 unlocks Amateur and Professional and plays all three championships.
    GameRun run = runGame("--headless --autoplay --championships 3 --seed 2 --data-dir " + folder.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Played p = parse(run.output);
    SaveStore store(folder);

    EXPECT_EQ(p.races, 21) << run.output;
    ASSERT_EQ(p.trophyLines.size(), 3u) << run.output;
    for (const auto& [championship, races] : p.racesPerChampionship) EXPECT_EQ(races % 7, 0) << championship;

    // Every prize printed was paid and every purchase taken: nothing else moved the cash.
    EXPECT_EQ(store.Load<std::int32_t>("Cash"), 1000 + p.racePrizes + p.championshipPrizes - p.purchases) << run.output;
    EXPECT_EQ(store.Load<std::int32_t>("Cash"), p.lastCash);
    EXPECT_GT(p.purchases, 0);

    // A podium place unlocks the next championship, and the run goes on into it when it has a
    // championship left to play.
    auto unlockedAt = [&](const char* text) {
        for (std::size_t i = 0; i < p.trophyLines.size(); ++i)
            if (p.trophyLines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    const int amateurAt = unlockedAt("amateur championship unlocked");
    const int proAt = unlockedAt("professional championship unlocked");
    const int lastTrophy = static_cast<int>(p.trophyLines.size()) - 1;
    EXPECT_EQ(store.Load<std::int32_t>("AmateurChampStat"), amateurAt >= 0 ? 1 : 0);
    EXPECT_EQ(store.Load<std::int32_t>("ProChampStat"), proAt >= 0 ? 1 : 0);
    EXPECT_EQ(p.racesPerChampionship.count("Amateur") > 0, amateurAt >= 0 && amateurAt < lastTrophy);
    EXPECT_EQ(p.racesPerChampionship.count("Professional") > 0, proAt >= 0 && proAt < lastTrophy);

    // Every race on its own track, as the championship menus plan them.
    const std::map<std::string, std::vector<std::string>> plan{
        {"Rookie", {"Canada", "Australia", "France", "England", "Brazil", "Spain", "Croatia"}},
        {"Amateur", {"Portugal", "USA", "Italy", "Canada", "France", "Australia", "England"}},
        {"Professional", {"Japan", "Brazil", "Spain", "Croatia", "USA", "Italy", "Portugal"}}};
    ASSERT_EQ(p.tracks.size(), 3u) << "this seed should reach every championship";
    for (const auto& [championship, tracks] : p.tracks)
        for (std::size_t i = 0; i < tracks.size(); ++i)
            EXPECT_EQ(tracks[i], plan.at(championship)[i % 7]) << championship << " race " << i % 7 + 1;

    // The last trophy room closed the last championship: nothing of any championship is left.
    for (const char* key : {"CurrentRaceRookie", "CurrentRaceAmateur", "CurrentRacePro"})
        EXPECT_EQ(store.Load<std::int32_t>(key), 0) << key;
    for (const char* key : {"RaceStandingsRookie", "OverallStandingsRookie", "RaceStandingsAmateur",
                            "OverallStandingsAmateur", "RaceStandingsPro", "OverallStandingsPro"})
        EXPECT_FALSE(store.Exists(key)) << key;
    EXPECT_EQ(store.Load<std::string>("Name"), "Autopilot");
}

TEST(AutoplayChampionships, OneChampionshipStopsAfterItsTrophyRoomAndBadCountsAreRefused) {
    const std::filesystem::path folder = freshFolder("autoplay-one");
    GameRun run = runGame("--headless --autoplay --championships 1 --seed 6 --data-dir " + folder.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Played p = parse(run.output);
    EXPECT_EQ(p.races, 7);
    ASSERT_EQ(p.trophyLines.size(), 1u);
    EXPECT_EQ(p.trophyLines[0].rfind("Rookie: ", 0), 0u) << p.trophyLines[0];
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("CurrentRaceRookie"), 0);

    GameRun bad = runGame("--headless --autoplay --championships 0 --data-dir " + freshFolder("autoplay-bad").string());
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("--championships"), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace dirtline::test
