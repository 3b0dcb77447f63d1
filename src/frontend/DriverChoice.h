#pragma once
// Who drives the player's car in the autoplay modes, from the command line: "--driver autopilot"
// (the default) or "--driver human" with "--driver-skill novice|average|good"; and the difficulty
// it plays at ("--difficulty easy|normal|hard", stored in the profile as a player's choice would be;
// without it the profile's own).
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/CarDriver.h"

namespace CLI {
class App;
}

namespace dirtline {

class Engine;

struct DriverChoice {
    std::string driver = "autopilot";
    std::string skill = "average";
    std::string difficulty;  // empty: the profile's

    void addOptions(CLI::App& cli);
    // The driver for a run seeded with `seed`.
    std::unique_ptr<CarDriver> make(Engine& engine, std::uint64_t seed) const;
    // Stores the difficulty asked for in the live profile; nothing without one.
    void applyDifficulty() const;
};

}  // namespace dirtline
