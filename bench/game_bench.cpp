// Whole-game figures, each the best of a few runs in one process: boot to the main menu, loading
// the race scene, a whole headless race as a multiple of real time, and the peak memory of it all.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "frontend/AutoplayRace.h"
#include "frontend/GameComponents.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"

namespace {

using namespace dirtline;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

EngineConfig freshConfig() {
    EngineConfig config;
    config.persistentDataPath = std::filesystem::temp_directory_path() / "dirtline-game-bench";
    std::filesystem::remove_all(config.persistentDataPath);
    std::filesystem::create_directories(config.persistentDataPath);
    return config;
}

bool reachMenu(Engine& engine) {
    if (!engine.scenes().loadNow("Preload")) return false;
    for (int i = 0; i < 600 && engine.scenes().activeSceneName() != "Main_Menu"; ++i) engine.frame();
    return engine.scenes().activeSceneName() == "Main_Menu";
}

// Seconds from a new engine and an empty save folder (the defaults are written) to the first
// frame of the main menu.
double bootToMenu() {
    const EngineConfig config = freshConfig();  // emptying the folder is not part of the boot
    auto start = Clock::now();
    Engine engine(config);
    registerGameComponents(engine);
    return reachMenu(engine) ? since(start) : -1;
}

// The same boot on the folder a first boot left behind (its engine ended, so the session closed).
double bootWithProfile() {
    const EngineConfig config = freshConfig();
    {
        Engine first(config);
        registerGameComponents(first);
        if (!reachMenu(first)) return -1;
    }
    auto start = Clock::now();
    Engine engine(config);
    registerGameComponents(engine);
    return reachMenu(engine) ? since(start) : -1;
}

// Seconds to load the race scene "Canada" and draw (or skip drawing) its first frame.
double raceLoad() {
    Engine engine(freshConfig());
    registerGameComponents(engine);
    if (!reachMenu(engine)) return -1;
    PlayerStats::Instance->SetName_("Bench");  // a player reaches a race only once named
    auto start = Clock::now();
    if (!engine.scenes().loadNow("Canada")) return -1;
    engine.frame();
    return since(start);
}

// Game seconds per wall second of one headless autoplay race of "Canada": unseen as `--headless`
// races it, or with the HUD and the camera's scenery fade kept, as a test or a script sees it.
double raceSpeed(bool unseen) {
    Random::seed(7);
    EngineConfig config = freshConfig();
    config.unseen = unseen;
    Engine engine(config);
    registerGameComponents(engine);
    AutoplayRace autoplay;
    autoplay.settings.scene = "Canada";
    if (autoplay.prepare(engine)) return -1;
    if (!engine.scenes().loadNow("Preload")) return -1;
    AutoplayRace::Result result = autoplay.race(engine);
    if (!result.error.empty()) {
        std::fprintf(stderr, "game_bench: %s\n", result.error.c_str());
        return -1;
    }
    return result.gameSeconds / result.wallSeconds;
}

}  // namespace

int main() {
    Log::setEchoInfo(false);
    double boot = 1e30, bootAgain = 1e30, load = 1e30, speed = 0, seenSpeed = 0;
    for (int round = 0; round < 3; ++round) {
        // Boots are short and the disk is shared: their best of many rounds is the steady figure.
        for (int boots = 0; boots < 5; ++boots) {
            boot = std::min(boot, bootToMenu());
            bootAgain = std::min(bootAgain, bootWithProfile());
        }
        load = std::min(load, raceLoad());
        speed = std::max(speed, raceSpeed(true));
        seenSpeed = std::max(seenSpeed, raceSpeed(false));
    }
    if (boot < 0 || bootAgain < 0 || load < 0 || speed <= 0 || seenSpeed <= 0) {
        std::fprintf(stderr, "game_bench: a run failed\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("boot to main menu: %.1f ms\n", boot * 1e3);
    std::printf("boot with an existing profile: %.1f ms\n", bootAgain * 1e3);
    std::printf("first boot / boot with a profile: %.2f\n", boot / bootAgain);
    std::printf("race scene load (Canada): %.1f ms\n", load * 1e3);
    std::printf("headless race (Canada, seed 7): %.0f times real time\n", speed);
    std::printf("headless race with the HUD and the scenery fade (Canada, seed 7): %.0f times real time\n", seenSpeed);
    std::printf("headless race / with the HUD and the scenery fade: %.2f\n", speed / seenSpeed);
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}
