// The real executable killed in the middle of its saves, and refused them by the file system.
// strace stops a whole autoplayed championship with SIGKILL at sampled renames (the moments a save
// takes effect); the next start must find a whole profile: the events of the uninterrupted run up
// to some point, nothing half-applied, no temporary file and no journal left. An immutable "Cash"
// (chattr +i, where the file system and the user allow it) ends an autoplay race with its results,
// a message naming the key and a non-zero exit.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "profile/SaveFiles.h"
#include "profile/SaveJournal.h"
#include "profile/SaveStore.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;

GameRun runCommand(const std::string& command) {
    GameRun run{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool have(const std::string& tool) { return runCommand("command -v " + tool + " >/dev/null").exitCode == 0; }

const std::string championship = " --headless --autoplay --championships 1 --seed 2 --data-dir ";

// The cash after each event of the uninterrupted run, with what the event was.
struct Event {
    bool race = false;  // else a purchase, or the trophy room when last
    int cash = 0;
};

std::vector<Event> eventsOf(const std::string& output) {
    static const std::regex race(R"(^Rookie race \d, \w+: place \d, prize \d+, cash (\d+)$)");
    static const std::regex bought(R"(^  bought [a-z -]+ stage \d+ for \d+, cash (\d+)$)");
    static const std::regex trophy(R"(^Rookie championship: .+; prize \d+, cash (\d+)$)");
    std::vector<Event> events;
    std::istringstream lines(output);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, race)) events.push_back({true, std::stoi(m[1])});
        else if (std::regex_match(line, m, bought) || std::regex_match(line, m, trophy))
            events.push_back({false, std::stoi(m[1])});
    return events;
}

// The "calls" column of the rename row in strace's -c summary ("% time, seconds, usecs/call,
// calls, errors, syscall"; errors is blank when there were none), or 0 without that row. The time
// columns move with the machine's load, so the row is split into its fields rather than matched.
int renameCalls(const std::string& summary) {
    std::istringstream lines(summary);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        std::vector<std::string> fields;
        for (std::string field; row >> field;) fields.push_back(field);
        if ((fields.size() == 5 || fields.size() == 6) && fields.back() == "rename") return std::stoi(fields[3]);
    }
    return 0;
}

// strace, with the leak checker of a sanitizer build switched off: it cannot work under ptrace, and
// would fail a run that ends normally.
const std::string strace = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq ";

// The championship run, stopped with SIGKILL as its `n`th rename begins.
GameRun killedAt(int n, const fs::path& folder) {
    return runCommand(strace + "-o /dev/null -e trace=rename -e inject=rename:signal=KILL:when=" +
                      std::to_string(n) + " " + DIRTLINE_EXECUTABLE + championship + folder.string());
}

TEST(SaveKill, AChampionshipKilledAtSampledRenamesBootsWhole) {
    if (!have("strace")) GTEST_SKIP() << "strace is not installed";
    const fs::path folder = freshFolder("save-kill");
    const GameRun whole = runGame(championship + folder.string());
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const std::vector<Event> events = eventsOf(whole.output);
    ASSERT_GT(events.size(), 8u) << whole.output;

    const GameRun counted = runCommand(strace + "-c -e trace=rename " + std::string(DIRTLINE_EXECUTABLE) +
                                       championship + freshFolder("save-kill").string());
    const int renames = renameCalls(counted.output);
    ASSERT_GT(renames, 30) << counted.output;
    // The count is exact: one rename more is never reached, so that run ends whole.
    const GameRun beyond = killedAt(renames + 1, freshFolder("save-kill"));
    ASSERT_EQ(beyond.exitCode, 0) << beyond.output;

    // The first boot's group (its journal, then 27 keys), every eleventh rename after it, the last.
    std::vector<int> cuts{1, 2, 3, 28, 29, 30, renames - 1, renames};
    for (int n = 31; n < renames - 1; n += 11) cuts.push_back(n);
    for (int n : cuts) {
        SCOPED_TRACE("killed at rename " + std::to_string(n) + " of " + std::to_string(renames));
        fs::remove_all(folder);
        const GameRun killed = killedAt(n, folder);
        EXPECT_NE(killed.exitCode, 0) << killed.output;
        const GameRun next = runGame("--headless --frames 3 --data-dir " + folder.string());
        ASSERT_EQ(next.exitCode, 0) << next.output;
        for (const std::string& name : fileNames(folder)) {
            EXPECT_FALSE(SaveFiles::isTemporary(name)) << name;
            EXPECT_NE(name, SaveJournal::fileName);
        }

        // The profile is the run's state after its first `done` events: as many races counted
        // and stages bought as those events hold, and the cash they leave.
        SaveStore store(folder);
        const bool trophyDone = store.Load<std::int32_t>("AmateurChampStat") == 1;
        const int races = trophyDone ? 7 : store.Load<std::int32_t>("CurrentRaceRookie");
        int stages = 0;
        for (const char* key : {"EngineUpgradeCount", "GripUpgradeCount", "BoostTimeUpgradeCount", "HandlingUpgradeCount",
                                "OffRoadUpgradeCount", "SuspensionUpgradeCount"})
            stages += store.Load<std::int32_t>(key);
        const std::size_t done = static_cast<std::size_t>(races + stages) + (trophyDone ? 1 : 0);
        ASSERT_LE(done, events.size());
        int racesIn = 0;
        for (std::size_t i = 0; i < done; ++i) racesIn += events[i].race;
        EXPECT_EQ(racesIn, races);
        EXPECT_EQ(store.Load<std::int32_t>("Cash"), done == 0 ? 1000 : events[done - 1].cash);
        EXPECT_EQ(store.Load<std::int32_t>("Engine"), 600 + 15 * store.Load<std::int32_t>("EngineUpgradeCount"));
        // Eight finishers share 45 points a race: the standings hold exactly the counted races.
        int points = 0;
        if (store.Exists("OverallStandingsRookie"))
            for (const auto& [name, p] : store.Load<StandingsMap>("OverallStandingsRookie")) points += p;
        EXPECT_EQ(points, trophyDone ? 0 : 45 * races);
    }
}

TEST(SaveKill, AnImmutableCashEndsAnAutoplayRaceWithItsResultsAndAMessageNamingIt) {
    const fs::path folder = freshFolder("save-immutable");
    ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
    const std::string cash = (folder / "Cash").string();
    if (runCommand("chattr +i " + cash).exitCode != 0) GTEST_SKIP() << "chattr +i is not allowed here";
    const GameRun run = runGame("--headless --autoplay-race Canada --json --seed 7 --data-dir " + folder.string());
    runCommand("chattr -i " + cash);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("\"cars\""), std::string::npos) << run.output;
    // Not "lost": the journal holds it, and the player is told when it will be whole.
    EXPECT_NE(run.output.find("the result is in the journal and will be finished at the next start: "
                              "Save store: cannot save key 'Cash': Operation not permitted"),
              std::string::npos)
        << run.output;

    // With the flag gone, the next start finishes the race's save from the journal.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(Prize for \w+ \(place \d\): (\d+))"))) << run.output;
    ASSERT_EQ(runGame("--headless --frames 3 --data-dir " + folder.string()).exitCode, 0);
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("Cash"), 1000 + std::stoi(m[1]));
    EXPECT_EQ(SaveStore(folder).Load<std::int32_t>("CurrentRaceRookie"), 1);
}

}  // namespace
}  // namespace dirtline::test
