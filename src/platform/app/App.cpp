#include "platform/app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"

namespace dirtline {
namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

struct Options {
    bool headless = false;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string scene;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string script;
};

// The per-user folder that keeps the save store: SDL's preference folder unless given.
std::optional<std::filesystem::path> persistentFolder(const Options& options) {
    if (!options.dataDir.empty()) return std::filesystem::path(options.dataDir);
    char* pref = SDL_GetPrefPath("Dirtline", "Dirtline");
    if (!pref) return std::nullopt;
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
}

}  // namespace

int runApp(int argc, char** argv, const GameDescription& game) {
    Options options;
    CLI::App cli{"Dirtline: off-road racing against seven AI opponents."};
    cli.add_flag("--headless", options.headless, "Run without window, drawing or sound");
    cli.add_option("--data-dir", options.dataDir, "Folder of the save store (default: the per-user data folder)");
    cli.add_option("--seed", options.seed, "Seed of the random generator (default: from the clock)");
    cli.add_option("--scene", options.scene, "Boot as usual, then load this scene instead of the main menu");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", options.seconds, "Stop after this much game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--script", options.script, "Drive the game from a script file (see tests/data/scripts/)")
        ->check(CLI::ExistingFile);
    if (game.addOptions) game.addOptions(cli);
    CLI11_PARSE(cli, argc, argv);

    if (!options.headless) std::puts("Dirtline has no window yet: running headless.");

    std::optional<std::filesystem::path> folder = persistentFolder(options);
    if (!folder) {
        std::fprintf(stderr, "dirtline: there is no per-user data folder on this machine (no home folder); "
                             "pass --data-dir DIR to keep the save files there\n");
        return 2;
    }

    std::uint64_t seed = options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Random::seed(seed);

    EngineConfig config;
    config.persistentDataPath = *folder;
    config.headless = true;
    Engine engine(config);
    game.installGame(engine);

    if (!options.scene.empty()) {
        if (!engine.scenes().exists(options.scene)) {
            std::fprintf(stderr, "dirtline: --scene: no scene named '%s'\n", options.scene.c_str());
            return 2;
        }
        engine.setStartSceneOverride(options.scene);
    }
    if (game.prepare)
        if (std::optional<int> code = game.prepare(engine)) return *code;
    if (!engine.scenes().loadNow(game.bootScene)) {
        std::fprintf(stderr, "dirtline: the boot scene '%s' could not be loaded\n", game.bootScene.c_str());
        return 1;
    }

    if (!options.script.empty()) return ScriptRunner(engine).run(options.script);
    if (game.run)
        if (std::optional<int> code = game.run(engine)) return *code;

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!engine.quitRequested() && !g_stop) {
        if (options.frames && static_cast<long>(engine.time().frameCount) >= *options.frames) break;
        if (options.seconds && engine.time().time >= *options.seconds - 1e-9) break;
        engine.frame();
    }
    std::printf("Stopped after %llu frames (%.2f s of game time) in scene \"%s\".\n",
                static_cast<unsigned long long>(engine.time().frameCount), engine.time().time,
                engine.scenes().activeSceneName().c_str());
    return 0;
}

}  // namespace dirtline
