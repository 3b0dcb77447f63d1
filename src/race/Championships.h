#pragma once
// The three championships as the game's data file describes them (data/championships.json): each
// one's menu scene and title, its seven track scenes in race order, the opponents' speed range,
// the player's race prizes, the closing scene's results, and the save store keys it keeps its
// progress under. The file is read once, the first time anything asks.
//
// A file that cannot be read, or holds a field of the wrong kind, a wrong count of tracks or a
// track the track list does not name, is logged as one error naming the file and the field, and
// the table is then empty: the game runs with no championship rather than with half of one (the
// main menu's championship buttons do nothing; a race or menu scene opened directly logs what it
// lacks and offers no race).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/PlayerStats.h"

namespace dirtline {

class Championships {
public:
    static constexpr int racesPerChampionship = 7;
    static constexpr int podiumPlaces = 3;

    // The texts shown for a place and the cash it pays.
    struct Prize {
        std::string placeText;
        std::string moneyText;
        int cash = 0;
    };

    struct Championship {
        std::string name;
        std::string menuScene;
        std::string title;
        std::vector<std::string> tracks;  // track scene names, race 1 first
        int opponentSpeedFrom = 0;        // an opponent's engine force is drawn from [s + from, s + to)
        int opponentSpeedTo = 0;
        std::string raceCounterKey;
        std::string raceStandingsKey;
        std::string overallStandingsKey;
        std::string raceProgressKey;  // written after every finisher; empty: nothing is written
        std::string unlockedByKey;    // the profile value that must be 1; empty: always open
        std::vector<Prize> racePrizes;  // by place in a race, first place first
        Prize podium[podiumPlaces];
        std::string outsidePodiumText;
        std::string unlocksKey;                        // set to 1 for a podium place; empty: none
        std::optional<PlayerStats::TrackName> podiumTrack;  // empty: the profile's track stays
        PlayerStats::TrackName outsideTrack = 0;
        std::vector<std::string> resetCounterKeys;
    };

    // The opponents' pace at one difficulty level.
    struct Difficulty {
        std::string name;
        int speedPercent = 100;        // of the race's speed table
        int catchUpCheckpoints = 0;    // an opponent this far ahead of the player is held back; 0: never
        int catchUpThrottlePercent = 100;  // of its gas while it is
    };

    // The game's own table, read from the shipped data folder.
    static const Championships& shipped();
    // Reads `file`; on a fault logs it and returns an empty table.
    static Championships load(const std::filesystem::path& file);

    // By the profile's championship number; null outside the table.
    const Championship* find(PlayerStats::ChampionshipType type) const;
    const Championship* findByMenuScene(std::string_view scene) const;
    const Championship* findByName(std::string_view name) const;
    const std::vector<Championship>& all() const { return _championships; }
    // By the profile's difficulty; Hard's pace (the speed tables as written) when the table has none.
    const Difficulty& difficulty(PlayerStats::DifficultyLevel level) const;

    // The stored number of a track name, and the name of a stored number.
    std::optional<PlayerStats::TrackName> trackValue(std::string_view name) const;
    std::optional<std::string> trackNameOf(PlayerStats::TrackName value) const;
    const std::vector<std::string>& trackNames() const { return _trackNames; }

private:
    std::vector<std::string> _trackNames;
    std::vector<Championship> _championships;
    std::vector<Difficulty> _difficulties;
};

}  // namespace dirtline
