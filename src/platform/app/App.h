#pragma once
// The one executable's run modes: the command line, the data folder, the boot, and the loop
// (free running, bounded by --frames / --seconds, or driven by a --script).
#include <functional>
#include <string>

namespace dirtline {

class Engine;

struct GameDescription {
    std::string bootScene;                    // the first scene of the application
    std::function<void(Engine&)> installGame; // registers the game's component types
};

int runApp(int argc, char** argv, const GameDescription& game);

}  // namespace dirtline
