#pragma once
// The run mode "--autoplay": a scripted player that plays the whole game through its real
// screens. It clicks widgets with pointer events at their centres on the screen, as a player
// would, and reads what the screens show: it types its driver name on the first launch, enters
// the next open championship, buys what it can afford in the upgrade shop before every race,
// presses the race's play button, drives the race with the Autopilot through the input mapping,
// leaves the results, and after the seventh race goes through the trophy room and back to the
// main menu. It prints one line per race and per purchase and the trophy room's result, and
// stops after --championships N championships. The same --seed gives the same game.
//
// Which championship comes next: the one after the championship just finished when the main
// menu has unlocked it, else the same one again.
#include <optional>
#include <string>

#include "frontend/DriverChoice.h"

namespace CLI {
class App;
}

namespace dirtline {

class Engine;

class AutoplayGame {
public:
    struct Settings {
        bool enabled = false;
        int championships = 3;
        std::string driverName = "Autopilot";  // typed only when the game asks for a name
        double raceSecondsLimit = 15 * 60;     // game time; a race still running then is a failure
        double screenSecondsLimit = 10;        // game time a screen may take to show what is awaited
        DriverChoice driver;                   // who drives the races
    };

    Settings settings;

    void addOptions(CLI::App& cli);
    // Off without --autoplay. Plays from the first frame after the boot scene was loaded, prints
    // as it goes, and gives the exit code.
    std::optional<int> run(Engine& engine);
};

}  // namespace dirtline
