#pragma once
// The time trial's run modes on the command line, each on the current profile after the boot:
//   --autoplay-time-trial TRACK  the chosen driver (--driver) races a trial headless at full
//                                speed; prints its lap times and keeps its ghost when it is the
//                                track's best.
//   --export-ghost TRACK FILE    writes the track's stored ghost as text.
//   --import-ghost FILE          reads a ghost's text, replays it headless and keeps it as the
//                                track's ghost when it reproduces its own times and is faster
//                                than the stored one. Whatever is wrong with the file is one
//                                message, and nothing is stored.
#include <optional>
#include <string>
#include <vector>

#include "frontend/DriverChoice.h"
#include "race/Ghost.h"

namespace CLI {
class App;
}

namespace dirtline {

class Engine;

class TimeTrialCommands {
public:
    struct Settings {
        std::string autoplayTrack;
        std::vector<std::string> exportGhost;  // TRACK FILE
        std::string importGhost;
        std::string driverName = "Autopilot";  // stored only when the profile has no name yet
        DriverChoice driver;
        double gameSecondsLimit = 10 * 60;
    };
    // How a trial run ended.
    struct Run {
        std::optional<Ghost> ghost;  // the run as recorded (or replayed)
        bool newBest = false;
        std::string error;           // non-empty: the run did not finish
    };

    Settings settings;

    void addOptions(CLI::App& cli);
    // Off without one of the options; checks what can be checked before the boot.
    std::optional<int> prepare(Engine& engine);
    std::optional<int> run(Engine& engine);

    // From the boot: runs frames until the main menu, then a trial of `track`, replaying
    // `replay` on the player's car when given, until its results show.
    Run race(Engine& engine, const std::string& track, const std::optional<Ghost>& replay) const;
    // Checks an imported ghost's text against this game and track and by replaying it; returns
    // the ghost, or sets `error` to the message the player reads.
    std::optional<Ghost> verify(Engine& engine, const std::string& text, std::string& error) const;
    // Lap times equal as the player reads them, to the thousandth.
    static bool sameTimes(const std::vector<float>& a, const std::vector<float>& b);

private:
    int autoplay(Engine& engine) const;
    int exportGhost(Engine& engine) const;
    int importGhost(Engine& engine) const;
};

}  // namespace dirtline
