#include "platform/app/App.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "platform/app/Engine.h"
#include "platform/app/NumberCheck.h"
#ifdef __EMSCRIPTEN__
#include "platform/app/BrowserLoop.h"
#include "platform/app/BrowserStorage.h"
#endif
#include "platform/app/ScriptRunner.h"
#include "platform/app/Window.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Random.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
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
    std::string screenshot;
    std::string window;
    bool fullscreen = false;
};

// "WxH" as two whole numbers of pixels, or nothing when the text is not one.
std::optional<glm::ivec2> parseWindowSize(const std::string& text) {
    int width = 0, height = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X'))
        return std::nullopt;
    if (width < 64 || height < 64 || width > 16384 || height > 16384) return std::nullopt;
    return glm::ivec2(width, height);
}

#ifndef __EMSCRIPTEN__
// A measured frame longer than this (a pause in a debugger, a stalled disk) counts as this long,
// so the game does not leap ahead.
constexpr double longestFrame = 0.25;

// The free-running loop with a window: frame times are measured, and the target frame rate is
// kept by sleeping out the rest of each frame.
void runWindowed(Engine& engine, const Options& options) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    bool first = true;
    while (!engine.quitRequested() && !g_stop) {
        if (options.frames && static_cast<long>(engine.time().frameCount) >= *options.frames) break;
        if (options.seconds && engine.time().unscaledTime >= *options.seconds - 1e-9) break;
        const Clock::time_point start = Clock::now();
        double frameTime = first ? engine.time().headlessFrameTime()
                                 : std::chrono::duration<double>(start - previous).count();
        first = false;
        previous = start;
        engine.frame(std::clamp(frameTime, 0.0, longestFrame));
        if (int rate = engine.time().targetFrameRate; rate > 0)
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(1.0 / rate)));
    }
}
#endif

// The engine with a window, or null (after saying why in one line) when none can be opened.
std::unique_ptr<Engine> openWindowed(const EngineConfig& base) {
    EngineConfig config = base;
    config.headless = false;
    try {
        return std::make_unique<Engine>(config);
    } catch (const WindowError& e) {
        std::printf("%s cannot open a window: %s; running headless.\n", config.title.c_str(), e.what());
    } catch (const std::exception& e) {
        std::printf("%s cannot draw in its window: %s; running headless.\n", config.title.c_str(), e.what());
    }
    std::fflush(stdout);
    return nullptr;
}

// The per-user folder that keeps the save store: SDL's preference folder unless given.
std::optional<std::filesystem::path> persistentFolder(const Options& options, const std::string& name) {
    if (!options.dataDir.empty()) return std::filesystem::path(options.dataDir);
    char* pref = SDL_GetPrefPath(name.c_str(), name.c_str());
    if (!pref) return std::nullopt;
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
}

}  // namespace

int runApp(int argc, char** argv, const GameDescription& game) {
    Options options;
    // Messages start with the program's name, as command line tools' do.
    std::string program = game.title;
    std::transform(program.begin(), program.end(), program.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const char* name = program.c_str();
    CLI::App cli{game.title + ": " + game.summary};
    CLI::Option* headless = cli.add_flag("--headless", options.headless, "Run without window, drawing or sound");
    CLI::Option* dataDir =
        cli.add_option("--data-dir", options.dataDir, "Folder of the save store (default: the per-user data folder)");
    cli.add_option("--seed", options.seed, "Seed of the random generator (default: from the clock)")
        ->check(numberCheck(0, 18446744073709551615.0L, "", true));
    cli.add_option("--scene", options.scene, "Boot as usual, then load this scene instead of the main menu");
    // A billion frames or ten million seconds is over a hundred days of play.
    cli.add_option("--frames", options.frames, "Stop after this many frames")
        ->check(numberCheck(0, 1e9L, "frames", true));
    cli.add_option("--seconds", options.seconds, "Stop after this much game time")
        ->check(numberCheck(0, 1e7L, "seconds", false));
    cli.add_option("--script", options.script, "Drive the game from a script file (see tests/data/scripts/)")
        ->check(CLI::ExistingFile)
        ->check([](const std::string& text) {
            // Reading a FIFO or a device would wait for a writer that may never come.
            return std::filesystem::is_regular_file(text) ? std::string() : "'" + text + "' is not a regular file";
        });
    cli.add_option("--screenshot", options.screenshot, "Write the last drawn frame to this PNG file at exit")
        ->option_text("FILE.png")
        ->excludes(headless);
    cli.add_option("--window", options.window, "Size of the window, or of the screen headless (default 1280x720)")
        ->option_text("WxH")
        ->check([](const std::string& text) {
            return parseWindowSize(text) ? std::string() : "expected WxH, each from 64 to 16384 pixels, e.g. 2340x1080";
        });
    cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 or Alt+Enter switches back)")
        ->excludes(headless);
    if (game.addOptions) game.addOptions(cli);
    CLI11_PARSE(cli, argc, argv);
    // An empty --data-dir would fall back to the player's real profile.
    if (dataDir->count() > 0 && options.dataDir.empty()) {
        std::fprintf(stderr, "%s: --data-dir: the folder name is empty\n", name);
        return 2;
    }

    std::optional<std::filesystem::path> folder = persistentFolder(options, game.folder.empty() ? game.title : game.folder);
    if (!folder) {
        std::fprintf(stderr, "%s: there is no per-user data folder on this machine (no home folder); "
                             "pass --data-dir DIR to keep the save files there\n", name);
        return 2;
    }

    std::error_code error;
    if (std::filesystem::exists(*folder, error) && !std::filesystem::is_directory(*folder, error)) {
        std::fprintf(stderr, "%s: --data-dir: '%s' is not a folder\n", name, folder->c_str());
        return 2;
    }

#ifndef __EMSCRIPTEN__
    // One process at a time writes a save folder: a second one would lose the first one's results
    // and take its unfinished saves for a crash's leftovers. Held until the engine has ended.
    std::variant<FolderLock, FolderLock::Busy, FolderLock::Failed> lock = FolderLock::take(*folder);
    if (std::holds_alternative<FolderLock::Busy>(lock)) {
        std::fprintf(stderr, "%s is already running with this save folder (%s)\n", game.title.c_str(), folder->c_str());
        return 3;
    }
    // A folder that cannot be made or opened fails each save with its reason, as without a lock.
    if (auto* failed = std::get_if<FolderLock::Failed>(&lock))
        std::fprintf(stderr, "%s: the save folder '%s' cannot be locked (%s)\n", name, folder->c_str(),
                     failed->reason.c_str());
#endif

    std::uint64_t seed = options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Random::seed(seed);

    EngineConfig config;
    config.persistentDataPath = *folder;
    config.title = game.title;
#ifdef __EMSCRIPTEN__
    config.files = &BrowserStorage::instance();
#endif
    config.headless = true;
    if (std::optional<glm::ivec2> size = parseWindowSize(options.window)) config.screenSize = glm::vec2(*size);
    config.fullscreen = options.fullscreen;
    std::unique_ptr<Engine> owned;
    if (!options.headless) {
        owned = openWindowed(config);
        const bool askedForARun = !options.script.empty() || !options.scene.empty() || options.frames || options.seconds;
        if (!owned && game.noDisplay && !askedForARun) game.noDisplay();
    }
    if (!owned) {
        config.unseen = options.script.empty();
        owned = std::make_unique<Engine>(config);
    }
    Engine& engine = *owned;
#ifdef __EMSCRIPTEN__
    // The browser draws what the GL calls asked for after they return, out of the frame's sight, so
    // Auto would never see a frame over its budget and would stay High on a phone that cannot
    // afford it: a profile that never chose plays Low here.
    if (auto* quality = engine.system<RenderQuality>()) quality->setDefaultMode(RenderQuality::Mode::Low);
#endif
    game.installGame(engine);
    Renderer* renderer = engine.system<Renderer>();
    if (renderer && !options.screenshot.empty()) renderer->setKeepFrames(true);
    // Whatever way the run ends, the last drawn frame goes to the screenshot file.
    auto finish = [&](int code) {
        if (options.screenshot.empty()) return code;
        if (!renderer) {
            std::fprintf(stderr, "%s: --screenshot: nothing was drawn (there is no window)\n", name);
            return code == 0 ? 1 : code;
        }
        if (!renderer->saveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "%s: --screenshot: could not write '%s'%s\n", name, options.screenshot.c_str(),
                         engine.time().frameCount == 0 ? " (no frame was drawn)" : "");
            return code == 0 ? 1 : code;
        }
        return code;
    };

    if (!options.scene.empty()) {
        if (!engine.scenes().exists(options.scene)) {
            std::fprintf(stderr, "%s: --scene: no scene named '%s'\n", name, options.scene.c_str());
            return 2;
        }
        engine.setStartSceneOverride(options.scene);
    }
    if (game.prepare)
        if (std::optional<int> code = game.prepare(engine)) return *code;
    if (!engine.scenes().loadNow(game.bootScene)) {
        std::fprintf(stderr, "%s: the boot scene '%s' could not be loaded\n", name, game.bootScene.c_str());
        return 1;
    }

    if (!options.script.empty()) return finish(ScriptRunner(engine).run(options.script));
    if (game.run)
        if (std::optional<int> code = game.run(engine)) return finish(*code);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (renderer) {
#ifdef __EMSCRIPTEN__
        BrowserLoop::run(std::move(owned), BrowserStorage::instance(), {options.frames, options.seconds});
#else
        runWindowed(engine, options);
#endif
    } else {
        while (!engine.quitRequested() && !g_stop) {
            if (options.frames && static_cast<long>(engine.time().frameCount) >= *options.frames) break;
            if (options.seconds && engine.time().unscaledTime >= *options.seconds - 1e-9) break;
            engine.frame();
        }
    }
    std::printf("Stopped after %llu frames (%.2f s of game time) in scene \"%s\".\n",
                static_cast<unsigned long long>(engine.time().frameCount), engine.time().time,
                engine.scenes().activeSceneName().c_str());
    return finish(0);
}

}  // namespace dirtline
