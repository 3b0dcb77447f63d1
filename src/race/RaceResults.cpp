/*
 * Answers the questions a finished race raises about its championship by looking the championship
 * up in the shipped Championships table and using the keys, prizes and scene names found there.
 * Nothing is held between calls: progress lives in the PlayerStats and OpponentsStats passed in.
 * UpdateStandings ties the parts together, reading the race index to decide whether a race's
 * points replace the overall standings or are added to them. It never advances that index, so it
 * has to run while the counter still names the race just finished.
 */
#include "race/RaceResults.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "profile/OpponentsStats.h"
#include "race/Championships.h"

namespace dirtline {

namespace {

using Championship = PlayerStats::ChampionshipType;

// Used where a missing championship is a programming error, hence the throw. PrizeFor,
// RaceDictionaryKey and MenuSceneFor do their own lookup because for them no championship is an
// ordinary answer.
const Championships::Championship& entry(Championship championship) {
    if (const Championships::Championship* c = Championships::shipped().find(championship)) return *c;
    throw std::invalid_argument("RaceResults: championship " + std::to_string(static_cast<int>(championship)) +
                                " is not in the championship table");
}

}  // namespace

std::optional<RaceResults::Prize> RaceResults::PrizeFor(Championship championship, int place) {
    const Championships::Championship* c = Championships::shipped().find(championship);
    // Places count from 1 and rows from 0, so both ends are checked before the subtraction: with
    // three rows, place 3 reads row 2, while places 0 and 4 give no prize.
    if (!c || place < 1 || place > static_cast<int>(c->racePrizes.size())) return std::nullopt;
    const Championships::Prize& row = c->racePrizes[static_cast<std::size_t>(place - 1)];
    return Prize{row.placeText, row.moneyText, row.cash};
}

int RaceResults::RaceIndex(const PlayerStats& profile) {
    return profile.StoredInt(entry(profile.championshipType).raceCounterKey);
}

void RaceResults::SetRaceIndex(PlayerStats& profile, int index) {
    profile.SetStoredInt(entry(profile.championshipType).raceCounterKey, index);
}

std::string_view RaceResults::RaceStandingsKey(Championship championship) { return entry(championship).raceStandingsKey; }

std::string_view RaceResults::OverallStandingsKey(Championship championship) {
    return entry(championship).overallStandingsKey;
}

std::string_view RaceResults::RaceDictionaryKey(Championship championship) {
    const Championships::Championship* c = Championships::shipped().find(championship);
    return c ? std::string_view(c->raceProgressKey) : std::string_view();
}

StandingsMap RaceResults::RaceStandings(const OpponentsStats& s, Championship championship) {
    return s.Standings(RaceStandingsKey(championship));
}

void RaceResults::SetRaceStandings(OpponentsStats& s, Championship championship, const StandingsMap& map) {
    s.SetStandings(RaceStandingsKey(championship), map);
}

int RaceResults::CashWithPrize(int cash, int prize) {
    // Added in 64 bits because the int sum could overflow before it was clamped: 2147483000 plus
    // 1000 becomes 2147483647.
    const long long sum = static_cast<long long>(cash) + prize;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

StandingsMap RaceResults::OverallStandings(const OpponentsStats& s, Championship championship) {
    return s.Standings(OverallStandingsKey(championship));
}

void RaceResults::SetOverallStandings(OpponentsStats& s, Championship championship, const StandingsMap& map) {
    s.SetStandings(OverallStandingsKey(championship), map);
}

StandingsMap RaceResults::JoinDictionaryValues(const StandingsMap& raceStandings, const StandingsMap& overalStandings) {
    StandingsMap joined;
    // A name in both maps is summed, others pass through: overall A 10, B 6 joined with race B 10,
    // C 4 gives A 10, B 16, C 4.
    for (const auto& [name, points] : overalStandings) joined[name] += points;
    for (const auto& [name, points] : raceStandings) joined[name] += points;
    return joined;
}

void RaceResults::UpdateStandings(const PlayerStats& profile, OpponentsStats& standings, const StandingsMap& racePoints) {
    Championship championship = profile.championshipType;
    // Replacing instead of adding drops whatever points an earlier run of this championship left
    // in the store.
    if (RaceIndex(profile) == 0) {
        SetOverallStandings(standings, championship, racePoints);
        return;
    }
    SetRaceStandings(standings, championship, racePoints);
    // Both read back from the store, which holds the race standings just written.
    SetOverallStandings(standings, championship,
                        JoinDictionaryValues(RaceStandings(standings, championship),
                                             OverallStandings(standings, championship)));
}

std::optional<std::string> RaceResults::MenuSceneFor(const PlayerStats& profile) {
    const Championships::Championship* c = Championships::shipped().find(profile.championshipType);
    if (!c) return std::nullopt;
    // The counter is compared with the number of races, so the menu is offered until it reaches
    // that number.
    return profile.StoredInt(c->raceCounterKey) < Championships::racesPerChampionship ? c->menuScene : trophyRoomScene;
}

}  // namespace dirtline
