#pragma once
// The one executable's run modes: the command line, the data folder, the boot, and the loop
// (free running, bounded by --frames / --seconds, or driven by a --script).
#include <functional>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace dirtline {

class Engine;

struct GameDescription {
    std::string title;    // the window's title, and the name the program's messages begin with
    std::string summary;  // one line on what the game is, heading the command line's help
    std::string folder;   // the per-user data folder's name (under the system's folder for applications)
    std::string bootScene;                    // the first scene of the application
    std::function<void(Engine&)> installGame; // registers the game's component types
    // Optional game run modes. addOptions adds the game's options to the command line. prepare
    // runs once the engine exists, before the boot scene loads (check option values, choose a
    // start scene); run replaces the free-running loop after the boot. Either returns an exit
    // code to end the program, or nothing to carry on as usual.
    std::function<void(CLI::App&)> addOptions;
    std::function<std::optional<int>(Engine&)> prepare;
    std::function<std::optional<int>(Engine&)> run;
    // Optional: called when the game was to open a window and none could be opened, and the
    // command line asked for nothing else to run (no --script, --scene, --frames, --seconds),
    // before the headless engine is made; the game may switch on a run mode that makes sense
    // without a display.
    std::function<void()> noDisplay;
};

int runApp(int argc, char** argv, const GameDescription& game);

}  // namespace dirtline
