#pragma once
// The run mode "--autoplay-race NAME": boots as usual, goes straight to the race scene NAME with
// the chosen championship, lets the Autopilot drive the player's car at full speed until the
// results are shown, and prints the final ranking, the player's prize and the championship's
// standings (with "--json", also one JSON object as the last line). The command line and the
// application loop reach it through the hooks of GameDescription.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/DriverChoice.h"
#include "profile/PlayerStats.h"
#include "profile/StandingsMap.h"

namespace CLI {
class App;
}

namespace dirtline {

class Engine;
class RaceManager;

class AutoplayRace {
public:
    struct Settings {
        std::string scene;                 // empty: the mode is off
        std::string championship = "rookie";
        bool json = false;
        double gameSecondsLimit = 15 * 60; // a race still running then is a failure
        std::optional<double> stopAt;      // leave the race running after this much game time (a mid-race screenshot)
        std::string driverName = "Autopilot";  // stored only when the profile has no name yet
        DriverChoice driver;
        // Stages given to the profile before the race, as if bought: "all", "none" (the default:
        // as stored), or a list such as "engine=10,grip=3" of the shop's categories
        // (engine, grip, boost, handling, offroad, suspension).
        std::string upgrades = "none";
    };
    struct Car {
        std::string name;
        int place = 0;
        int points = 0;
        int laps = 0;
        int respawns = 0;
        std::optional<double> raceSeconds;  // game time since the start of the run when it finished
        int boosts = 0;                      // boosts fired from the boost button
        std::optional<float> bestLapSeconds; // the car's fastest lap of the race
    };
    struct Result {
        std::string track;
        std::uint64_t seed = 0;
        std::string championship;
        double gameSeconds = 0;
        double wallSeconds = 0;
        std::vector<Car> cars;  // final order
        std::string playerName;
        int playerPlace = 0;    // 0: the player's car was not found in the ranking
        int prize = 0;
        StandingsMap standings; // the championship's overall standings after the race
        std::string error;      // non-empty: the race did not reach its results
        bool stopped = false;   // by --autoplay-stop, before the results
        bool endedWithoutProgress = false;  // no car moved on for long: the unfinished were placed as they were
        std::string saveError;  // non-empty: the results showed but could not be saved (names the key)
        bool saveDeferred = false;  // ... except in the journal: the next start finishes the save
        std::string readError;  // non-empty: the profile's name or standings could not be read back
    };

    Settings settings;

    void addOptions(CLI::App& cli);
    // Where no window can be opened, the game races the Rookie championship's first track with
    // the autopilot instead (or the race the command line already asked for) and prints the result.
    void playWithoutDisplay();
    // Off without --autoplay-race. Checks the scene name and makes it the start scene; an unknown
    // one is a message and exit code 2.
    std::optional<int> prepare(Engine& engine);
    // Off without --autoplay-race. Runs the race after the boot, prints it, and gives the exit code.
    std::optional<int> run(Engine& engine);

    // From the first frame after the boot scene was loaded: runs frames until the race scene is
    // active, then gives the profile a driver name if it has none and the championship. Returns
    // an error, or empty.
    std::string enterRace(Engine& engine) const;
    // The race itself, from the first frame after the boot scene was loaded.
    Result race(Engine& engine) const;
    static std::string report(const Result& result);
    // "Opponent3 (lap 2, next checkpoint 5, at 10, 0, -42)", for every car that has not finished.
    static std::string carsStillRacing(const RaceManager& manager);
    static std::string json(const Result& result);

    static std::optional<PlayerStats::ChampionshipType> championshipNamed(const std::string& name);
    // Stage counts by category from an --upgrades text; an error names the part it cannot read.
    struct Upgrades {
        int stages[6] = {};  // engine, grip, boost, handling, offroad, suspension
        std::string error;
    };
    static Upgrades upgradesNamed(const std::string& text);
};

}  // namespace dirtline
