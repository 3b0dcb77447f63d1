#pragma once
// The championship side of a race: which race index, race standings and overall standings the
// profile's current championship selects, the player's prize by place, the standings merge, and
// where leaving the race leads. RaceManager's results operations are built on these.
#include <optional>
#include <string>
#include <string_view>

#include "profile/PlayerStats.h"
#include "profile/StandingsMap.h"

namespace dirtline {

class OpponentsStats;

class RaceResults {
public:
    struct Prize {
        std::string finalPosText;     // for finalPosTxt
        std::string moneyEarnedText;  // for moneyEarned
        int cash = 0;
    };

    // The prize of the player's place (1-based) in `championship`; none for places past its table.
    static std::optional<Prize> PrizeFor(PlayerStats::ChampionshipType championship, int place);

    // Cash after a prize is paid: it stops at the largest amount the profile can store instead of
    // wrapping round to a debt (a stored Cash near the limit, or a huge prize in a data file).
    static int CashWithPrize(int cash, int prize);

    // The current championship's race index.
    static int RaceIndex(const PlayerStats& profile);
    static void SetRaceIndex(PlayerStats& profile, int index);

    static constexpr const char* trophyRoomScene = "End_Championship";

    // The store keys of a championship's race and overall standings.
    static std::string_view RaceStandingsKey(PlayerStats::ChampionshipType championship);
    static std::string_view OverallStandingsKey(PlayerStats::ChampionshipType championship);
    // The key a race's points so far are saved under after each finisher; empty for Rookie races,
    // which save nothing.
    static std::string_view RaceDictionaryKey(PlayerStats::ChampionshipType championship);

    static StandingsMap RaceStandings(const OpponentsStats& standings, PlayerStats::ChampionshipType championship);
    static void SetRaceStandings(OpponentsStats& standings, PlayerStats::ChampionshipType championship,
                                 const StandingsMap& map);
    static StandingsMap OverallStandings(const OpponentsStats& standings, PlayerStats::ChampionshipType championship);
    static void SetOverallStandings(OpponentsStats& standings, PlayerStats::ChampionshipType championship,
                                    const StandingsMap& map);

    // One entry per name, summing both maps: names of overalStandings in their order, then the
    // names found only in raceStandings.
    static StandingsMap JoinDictionaryValues(const StandingsMap& raceStandings, const StandingsMap& overalStandings);

    // Merges a finished race's points into the current championship's standings. The first race
    // (index 0) replaces the overall standings and leaves the race standings alone.
    static void UpdateStandings(const PlayerStats& profile, OpponentsStats& standings, const StandingsMap& racePoints);

    // The scene the back buttons lead to, or none outside the three championships.
    static std::optional<std::string> MenuSceneFor(const PlayerStats& profile);
};

}  // namespace dirtline
