/*
 * Runs time trials from the command line without a player: one can be driven by a chosen driver, a
 * stored ghost written out as text, or a ghost read from a file and kept once it has proved
 * itself. Options are parsed into settings, prepare turns down an unknown track, and run picks one
 * job and returns its exit code. Driving and checking share race, which steps the engine frame by
 * frame from boot to the results and hands back a Run; a non-empty error in it means the run does
 * not count.
 */
#include "frontend/TimeTrialCommands.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>

#include "frontend/Preload.h"
#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "profile/PlayerStats.h"
#include "race/Championships.h"
#include "race/RaceHud.h"
#include "race/RaceManager.h"
#include "race/TimeTrial.h"
#include "vehicles/BaseController.h"

namespace dirtline {

namespace {

// An upper bound on the frames spent waiting for the boot, not a fixed delay. Both waiting loops
// stop as soon as their condition holds, and the code after them checks whether the boot got far
// enough.
constexpr int bootFrames = 30;

// A track some championship races (the table's track list also names its closing states).
bool isTrack(const std::string& track) {
    for (const Championships::Championship& c : Championships::shipped().all())
        if (std::find(c.tracks.begin(), c.tracks.end(), track) != c.tracks.end()) return true;
    return false;
}

// Joins the formatted laps with a comma and a space; the separator is skipped while the output is
// still empty, so one lap stands alone and no laps give an empty string.
std::string lapList(const std::vector<float>& laps) {
    std::string out;
    for (float lap : laps) out += (out.empty() ? "" : ", ") + RaceHud::FormatTime(lap);
    return out;
}

}  // namespace

void TimeTrialCommands::addOptions(CLI::App& cli) {
    cli.add_option("--autoplay-time-trial", settings.autoplayTrack,
                   "Drive a time trial on the track scene TRACK headless with --driver, print its time and keep "
                   "its ghost when it is the best")
        ->option_text("TRACK");
    // Both values land in one vector, the track first and the file second; prepare and exportGhost
    // rely on that order.
    cli.add_option("--export-ghost", settings.exportGhost, "Write the stored ghost of TRACK to FILE as text")
        ->expected(2)
        ->option_text("TRACK FILE");
    cli.add_option("--import-ghost", settings.importGhost,
                   "Check the ghost in FILE by replaying it, and keep it when it is the track's best")
        ->option_text("FILE");
}

// An empty optional lets the program go on, a number is its exit code. The track of an imported
// ghost is not known before its file is read, so verify checks that one instead. When both options
// are given, the autoplay track is the one checked, matching the order in run.
std::optional<int> TimeTrialCommands::prepare(Engine&) {
    const std::string track = !settings.autoplayTrack.empty() ? settings.autoplayTrack
                              : !settings.exportGhost.empty() ? settings.exportGhost.front()
                                                              : "";
    if (!track.empty() && !isTrack(track)) {
        std::fprintf(stderr, "dirtline: '%s' is not a track of the championships\n", track.c_str());
        return 2;
    }
    return std::nullopt;
}

// The first option set wins and the others are ignored; with none set, the empty result leaves the
// engine to the caller.
std::optional<int> TimeTrialCommands::run(Engine& engine) {
    if (!settings.autoplayTrack.empty()) return autoplay(engine);
    if (!settings.exportGhost.empty()) return exportGhost(engine);
    if (!settings.importGhost.empty()) return importGhost(engine);
    return std::nullopt;
}

// With a replay there is no driver: the ghost handed to the trial takes its place. Failures come
// back in the error field, so callers must look at it before using the ghost.
TimeTrialCommands::Run TimeTrialCommands::race(Engine& engine, const std::string& track,
                                               const std::optional<Ghost>& replay) const {
    Run run;
    for (int i = 0; i < bootFrames && engine.scenes().activeSceneName() != Preload::mainMenuScene &&
                    engine.scenes().activeSceneName() != track;
         ++i)
        engine.frame();
    // The menu's own start, which reads the driver name, before the name is touched here.
    engine.frame();
    PlayerStats* stats = PlayerStats::Instance;
    if (!stats) {
        run.error = "the boot made no player profile";
        return run;
    }
    // A replay check must store nothing, a driver name included.
    try {
        const bool named = stats->store().Exists("Name") && !stats->Name_().empty();
        // Hold serves the replay, where nothing may be stored; a driven trial stores the name from
        // the settings for good.
        if (!named && replay)
            stats->store().Hold<std::string>("Name", replay->driver.empty() ? "Ghost" : replay->driver,
                                             "a ghost's replay needs a driver name, and the check stores nothing");
        else if (!named)
            stats->SetName_(settings.driverName);
    } catch (const SaveStoreError& e) {
        run.error = std::string("the driver name could not be saved: ") + e.what();
        return run;
    }
    TimeTrial& trial = TimeTrial::Begin(engine, track);
    trial.replay = replay;
    if (replay) trial.rival.reset();
    engine.frame();
    RaceManager* manager = engine.FindObjectOfType<RaceManager>();
    if (engine.scenes().activeSceneName() != track || !manager || !manager->EndGamePanel) {
        run.error = "the track '" + track + "' did not open a race";
        return run;
    }
    std::unique_ptr<CarDriver> driver = replay ? nullptr : settings.driver.make(engine, Random::currentSeed());
    const double start = engine.time().time;
    // All three must hold: the results panel is up, the race is no longer running, and the trial
    // has delivered its recorded run, which is read right after the loop.
    while (!(manager->EndGamePanel->activeSelf() && !manager->isPlaying() && trial.lastRun)) {
        // The limit counts the engine's game time, not the wall clock, so a slow machine does not
        // cut a run short.
        if (engine.time().time - start > settings.gameSecondsLimit) {
            run.error = "the time trial had not ended after " + std::to_string(static_cast<int>(settings.gameSecondsLimit)) +
                        " s of game time";
            return run;
        }
        // The driver acts before the frame, so that frame already sees its controls.
        if (driver) driver->step();
        engine.frame();
        // The loop condition reads through the manager pointer, so a scene change has to be caught
        // here, before the next pass. Only the addresses are compared.
        if (engine.FirstOfType<RaceManager>() != manager) {
            run.error = "the race scene was left before the results";
            return run;
        }
    }
    if (!manager->saveError().empty()) run.error = "the result could not be saved: " + manager->saveError();
    run.ghost = trial.lastRun;
    run.newBest = trial.newBestTime;
    return run;
}

// Laps are compared in whole milliseconds: 61.2341 and 61.2344 both round to 61234 and match,
// while 61.2346 gives 61235 and does not. A different number of laps is a mismatch at once.
bool TimeTrialCommands::sameTimes(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::lround(a[i] * 1000.0) != std::lround(b[i] * 1000.0)) return false;
    return true;
}

// The cheap checks come first, and the full race is driven only for a ghost of a known track with
// the same game version and track digest. On refusal the reason is left in error.
std::optional<Ghost> TimeTrialCommands::verify(Engine& engine, const std::string& text, std::string& error) const {
    std::optional<Ghost> ghost = Ghost::fromText(text, error);
    if (!ghost) return std::nullopt;
    if (!isTrack(ghost->track)) {
        error = "the ghost is of a track this game does not have (\"" + ghost->track + "\")";
        return std::nullopt;
    }
    if (ghost->version != TimeTrial::gameVersion) {
        error = "the ghost was made with another version of the game (" + ghost->version + ")";
        return std::nullopt;
    }
    if (ghost->trackDigest != TimeTrial::TrackDigest(engine, ghost->track)) {
        error = "the ghost was made with another version of this track";
        return std::nullopt;
    }
    Run replayed = race(engine, ghost->track, ghost);
    if (!replayed.error.empty()) {
        error = "the ghost could not be replayed: " + replayed.error;
        return std::nullopt;
    }
    if (!replayed.ghost || !sameTimes(replayed.ghost->laps, ghost->laps)) {
        error = "the ghost was made with another version of this track (replayed, it drives " +
                (replayed.ghost ? lapList(replayed.ghost->laps) : std::string("no lap")) + ", not " +
                lapList(ghost->laps) + ")";
        return std::nullopt;
    }
    return ghost;
}

int TimeTrialCommands::autoplay(Engine& engine) const {
    Run run = race(engine, settings.autoplayTrack, std::nullopt);
    if (!run.error.empty() || !run.ghost) {
        std::fprintf(stderr, "dirtline: --autoplay-time-trial: %s\n", run.error.empty() ? "no run" : run.error.c_str());
        return 1;
    }
    std::printf("Time trial \"%s\": %s (laps %s)%s\n", settings.autoplayTrack.c_str(),
                RaceHud::FormatTime(run.ghost->totalSeconds()).c_str(), lapList(run.ghost->laps).c_str(),
                run.newBest ? ", new best time" : "");
    std::printf("Ghost: %zu characters\n", run.ghost->toText().size());
    return 0;
}

int TimeTrialCommands::exportGhost(Engine& engine) const {
    const std::string& track = settings.exportGhost.at(0);
    const std::string& file = settings.exportGhost.at(1);
    for (int i = 0; i < bootFrames && !PlayerStats::Instance; ++i) engine.frame();
    if (!PlayerStats::Instance) {
        std::fprintf(stderr, "dirtline: --export-ghost: the boot made no player profile\n");
        return 1;
    }
    std::optional<Ghost> ghost = TimeTrial::StoredGhost(*PlayerStats::Instance, track);
    if (!ghost) {
        std::fprintf(stderr, "dirtline: --export-ghost: there is no ghost of '%s' yet: race a time trial there first\n",
                     track.c_str());
        return 1;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ghost->toText() << '\n';
    // Closing flushes what is still buffered, so a write that fails only then, as on a full disk,
    // shows in the stream state tested next.
    out.close();
    if (!out) {
        std::fprintf(stderr, "dirtline: --export-ghost: could not write '%s'\n", file.c_str());
        return 1;
    }
    std::printf("Ghost of \"%s\" by %s, %s, written to %s\n", track.c_str(), ghost->driver.c_str(),
                RaceHud::FormatTime(ghost->totalSeconds()).c_str(), file.c_str());
    return 0;
}

int TimeTrialCommands::importGhost(Engine& engine) const {
    const std::string& file = settings.importGhost;
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "dirtline: --import-ghost: %s: %s; nothing was stored\n", file.c_str(), why.c_str());
        return 1;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("the file cannot be read");
    // Read one character past the limit at most: a huge file is refused without loading it.
    std::string text(Ghost::maxTextLength + 2, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer is the normal case; cutting to the count actually read
    // removes the padding zeros.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string error;
    std::optional<Ghost> ghost = verify(engine, text, error);
    if (!ghost) return refuse(error);
    // The profile exists here: verify succeeds only after a race, and race fails without one.
    PlayerStats& stats = *PlayerStats::Instance;
    // Fetched before KeepIfBest so the message below can quote the time that stood. A ghost that
    // is not kept still ends with exit code 0, since the check itself succeeded.
    const std::optional<Ghost> stored = TimeTrial::StoredGhost(stats, ghost->track);
    try {
        if (!TimeTrial::KeepIfBest(stats, *ghost)) {
            std::printf("The ghost of \"%s\" by %s (%s) is slower than the stored one (%s): it was not kept\n",
                        ghost->track.c_str(), ghost->driver.c_str(), RaceHud::FormatTime(ghost->totalSeconds()).c_str(),
                        RaceHud::FormatTime(stored ? stored->totalSeconds() : 0.0f).c_str());
            return 0;
        }
    } catch (const SaveStoreError& e) {
        return refuse(std::string("the ghost could not be saved: ") + e.what());
    }
    std::printf("Ghost of \"%s\" by %s, %s (laps %s), checked and kept: race it in a time trial\n",
                ghost->track.c_str(), ghost->driver.c_str(), RaceHud::FormatTime(ghost->totalSeconds()).c_str(),
                lapList(ghost->laps).c_str());
    return 0;
}

}  // namespace dirtline
