#pragma once
// A time trial: the player's car alone on a track, with its bought upgrades, three laps from the
// standing start, against the track's ghost. The trial lives on a persistent object from the
// track choice until the player quits to the menu, so a restart races the same track again; the
// race scene's RaceManager asks for it when it sets up. A trial pays nothing and changes no
// standings, counters or unlocks: it writes only the track's best lap and its ghost.
//
// The game clock of a trial advances by the same frame time with or without a window (see
// Time::lockstep), so the steps of a run fall on the same frames wherever it is replayed.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "race/Ghost.h"

namespace dirtline {

class BaseController;
class PlayerStats;
class RaceManager;

class TimeTrial : public Behaviour {
    DIRTLINE_COMPONENT(TimeTrial)
public:
    static constexpr int laps = 3;
    static constexpr const char* ghostKeyPrefix = "Ghost";  // + the track scene's name
    // The version written into every ghost; a change to how cars drive makes it a new one.
    static constexpr const char* gameVersion = "dirtline 1.28";

    std::string track;                // the track scene raced
    std::optional<Ghost> rival;       // the ghost raced against; none: the track has none yet
    std::optional<Ghost> replay;      // drives the player's car instead of the player (checks)
    // What the last finished run did, for the results and the command line.
    std::optional<Ghost> lastRun;
    bool newBestTime = false;
    std::string saveError;

    // Starts a trial on `track`, the stored ghost as its rival, and loads the track at the end of
    // the frame. Made on first use and kept across loads.
    static TimeTrial& Begin(Engine& engine, const std::string& track);
    // The trial under way, or null.
    static TimeTrial* Find(Engine& engine);
    // Ends the trial (at the end of the frame).
    static void End(Engine& engine);

    // The stored ghost of a track; a stored text that cannot be read is logged and reads as none.
    static std::optional<Ghost> StoredGhost(const PlayerStats& stats, const std::string& track);
    // Keeps `run` as the track's ghost when it is faster than the stored one; says whether it did.
    static bool KeepIfBest(PlayerStats& stats, const Ghost& run);
    // The digest of the track scene's data (its scene file and its track description).
    static std::uint64_t TrackDigest(const Engine& engine, const std::string& track);
    // The tracks a trial may race: every track of every championship the profile has open, in
    // the championship table's order, each once.
    static std::vector<std::string> OpenTracks(const PlayerStats& stats);
    // The profile's tuning of the player's car.
    static Ghost::Tuning TuningOf(const PlayerStats& stats);

    void OnDestroy() override;
    // Times both cars at each checkpoint they pass, for the gap.
    void FixedUpdate() override;

    // Called by the race manager once the grid is set: records the player's car (or replays a
    // ghost on it) and puts the rival's see-through car on the grid.
    void RaceSetUp(RaceManager& race, BaseController& player);
    // Called by the race manager when the player's car has finished; saves inside its save group.
    void RaceFinished(PlayerStats& stats, BaseController& player);

    // The player's gap to the rival at the furthest checkpoint both have passed, in seconds
    // (positive: behind); none before that.
    std::optional<float> GapToRival() const;
    const std::vector<float>& playerSplits() const { return _playerSplits; }

private:
    BaseController* _player = nullptr;
    BaseController* _rivalCar = nullptr;
    std::vector<float> _playerSplits;  // race seconds at each checkpoint passed, in order
    std::vector<float> _rivalSplits;
    double _startTime = -1.0;  // fixed time of the step before the first driven one
};

}  // namespace dirtline
