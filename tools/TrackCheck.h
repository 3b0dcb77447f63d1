#pragma once
// The track checker's core: an AI-only race of a track scene, booted as the game boots, and what
// it shows about the track. All eight cars are driven by the race AI: the player's car keeps its
// template, its profile tuning and its grid slot, and once the set-up has made it, its own
// VehicleAI (which the set-up switched off because the car is the player's) is switched on, so
// it drives through the same controller inputs as the opponents' drivers.
//
// Counted through the race's own signals: lap completions (a car's CurrentLap rising, timed from
// "GO !"), kill-volume catches (DeathGround::OnCarCaught), respawner touches (the car body's
// collision with an object tagged "Respawner") and stuck respawns (every other respawn: in an
// AI-only race only the stuck test respawns a car outside a kill volume).
//
// Both race cameras follow the player's car the whole race (the track checker makes both rigs
// active; cameras touch no game state, so the race runs as it would with one). In every frame
// from "GO !" until the player's car finishes, each rig is asked whether the player would see
// the car: inside the frame, and a ray from the camera reaching it before anything else.
//
// A track fails a run when a car does not finish in the time allowed, when a car needs more
// than the allowed stuck respawns in one lap, when a camera shows the player's car in fewer than
// the wanted share of frames, or when the race logs a warning or an error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dirtline {

class TrackCheck {
public:
    struct Settings {
        std::filesystem::path dataDir;        // scenes, tracks, templates; empty: the game's own
        std::filesystem::path scratchDir;     // each race's save store goes in a folder under it
        std::string championship = "pro";     // rookie, amateur or pro: pro has the bumps on and the fastest field
        double raceSecondsLimit = 600;        // game seconds after "GO !" before a car counts as not finishing
        int stuckRespawnsPerLap = 2;          // more than this in one lap fails the track
        double minimumVisiblePercent = 98;    // of frames, for each race camera
        std::optional<std::pair<int, int>> screen;  // the screen measured; empty: the engine's default
    };

    struct Run {
        std::string track;
        std::uint64_t seed = 0;
        int laps = 0;                         // the race's laps
        int cars = 0;
        int finished = 0;
        std::optional<double> fastestLap;     // seconds, over every completed lap of every car
        std::optional<double> slowestLap;
        double spread() const { return fastestLap && slowestLap ? *slowestLap - *fastestLap : 0.0; }
        std::optional<double> winnerSeconds;  // from "GO !" to the first finish
        std::optional<double> lastSeconds;    // ... and to the last
        int stuckRespawns = 0;
        int mostStuckRespawnsInALap = 0;
        int killVolumeEvents = 0;
        int respawnerEvents = 0;
        // Percent of frames in which each camera showed the player's car; empty without that rig.
        std::optional<double> isometricVisible;
        std::optional<double> chaseVisible;
        double wallSeconds = 0;
        std::vector<std::string> failures;    // empty: the track passed this run
        bool passed() const { return failures.empty(); }
    };

    explicit TrackCheck(Settings settings);

    // The track scenes in the data folder's scene list: race scenes (a RaceManager) whose track is
    // built from a track description (a TrackBuilder), in name order.
    static std::vector<std::string> trackScenes(const std::filesystem::path& dataDir);

    Run race(const std::string& scene, std::uint64_t seed) const;

    // The runs as a plain table for a terminal, and as a Markdown page.
    static std::string table(const std::vector<Run>& runs);
    static std::string markdown(const std::vector<Run>& runs, const std::string& heading);

private:
    Settings _settings;
};

}  // namespace dirtline
