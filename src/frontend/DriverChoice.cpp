/*
 * Turns command-line words into a driver object and a stored difficulty. The options only fill the
 * struct's strings; make and applyDifficulty interpret them later, so both must run after the
 * command line is parsed.
 */
#include "frontend/DriverChoice.h"

#include <CLI/CLI.hpp>

#include "frontend/Autopilot.h"
#include "frontend/HumanDriver.h"
#include "profile/PlayerStats.h"

namespace dirtline {

void DriverChoice::addOptions(CLI::App& cli) {
    cli.add_option("--driver", driver,
                   "Who drives the player's car in --autoplay-race and --autoplay: the autopilot (default), or a "
                   "human-like driver on the touch controls")
        ->option_text("autopilot|human")
        ->check(CLI::IsMember({"autopilot", "human"}));
    cli.add_option("--driver-skill", skill, "With --driver human: how well it drives (default: average)")
        ->option_text("novice|average|good")
        ->check(CLI::IsMember({"novice", "average", "good"}));
    cli.add_option("--difficulty", difficulty,
                   "With --autoplay-race or --autoplay: store this difficulty in the profile first (default: as stored)")
        ->option_text("easy|normal|hard")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
}

void DriverChoice::applyDifficulty() const {
    // Without a live profile the request is dropped silently, so the call has to come once
    // PlayerStats exists.
    if (difficulty.empty() || !PlayerStats::Instance) return;
    using Level = PlayerStats::DifficultyLevel;
    // Whatever is neither "easy" nor "hard" is stored as Normal; the parser's check admits only
    // the three words.
    PlayerStats::Instance->SetDifficulty(difficulty == "easy" ? Level::Easy : difficulty == "hard" ? Level::Hard : Level::Normal);
}

std::unique_ptr<CarDriver> DriverChoice::make(Engine& engine, std::uint64_t seed) const {
    // The seed matters only to the human driver; the autopilot is built without it.
    if (driver == "human")
        return std::make_unique<HumanDriver>(engine, HumanDriver::skillNamed(skill).value_or(HumanDriver::Skill::Average),
                                             seed);
    return std::make_unique<Autopilot>(engine);
}

}  // namespace dirtline
