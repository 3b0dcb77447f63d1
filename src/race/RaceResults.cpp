#include "race/RaceResults.h"

#include <array>

#include "profile/OpponentsStats.h"

namespace dirtline {

namespace {

using Championship = PlayerStats::ChampionshipType;

// Races per championship; the index after the last race's results is this many.
constexpr int racesPerChampionship = 7;

struct PrizeRow {
    const char* finalPos;
    const char* money;
    int cash;
};

// Places 1 to 4 by championship. The Amateur winner's text ends with a blank, as it always has.
constexpr std::array<std::array<PrizeRow, 4>, 3> prizeTable{{
    {{{"Finished 1st", "Cash : 4500$", 4500},
      {"Finished 2nd", "Cash : 3000$", 3000},
      {"Finished 3rd", "Cash : 2000$", 2000},
      {"Finished 4th", "Cash : 1000$", 1000}}},
    {{{"Finished 1st ", "Cash : 6000$", 6000},
      {"Finished 2nd", "Cash : 4500$", 4500},
      {"Finished 3rd", "Cash : 3500$", 3500},
      {"Finished 4th", "Cash : 2000$", 2000}}},
    {{{"Finished 1st", "Cash : 8500$", 8500},
      {"Finished 2nd", "Cash : 7000$", 7000},
      {"Finished 3rd", "Cash : 5500$", 5500},
      {"Finished 4th", "Cash : 3500$", 3500}}},
}};

}  // namespace

std::optional<RaceResults::Prize> RaceResults::PrizeFor(Championship championship, int place) {
    int c = static_cast<int>(championship);
    if (c < 0 || c >= static_cast<int>(prizeTable.size()) || place < 1 || place > 4) return std::nullopt;
    const PrizeRow& row = prizeTable[static_cast<std::size_t>(c)][static_cast<std::size_t>(place - 1)];
    return Prize{row.finalPos, row.money, row.cash};
}

int RaceResults::RaceIndex(const PlayerStats& profile) {
    switch (profile.championshipType) {
    case Championship::Rookie: return profile.CurrentRaceRookie();
    case Championship::Amateur: return profile.CurrentRaceAmateur();
    case Championship::Professional: return profile.CurrentRacePro();
    }
    throw std::invalid_argument("RaceResults: no race index outside the three championships");
}

void RaceResults::SetRaceIndex(PlayerStats& profile, int index) {
    switch (profile.championshipType) {
    case Championship::Rookie: profile.SetCurrentRaceRookie(index); return;
    case Championship::Amateur: profile.SetCurrentRaceAmateur(index); return;
    case Championship::Professional: profile.SetCurrentRacePro(index); return;
    }
    throw std::invalid_argument("RaceResults: no race index outside the three championships");
}

std::string_view RaceResults::RaceStandingsKey(Championship championship) {
    switch (championship) {
    case Championship::Rookie: return "RaceStandingsRookie";
    case Championship::Amateur: return "RaceStandingsAmateur";
    case Championship::Professional: return "RaceStandingsPro";
    }
    throw std::invalid_argument("RaceResults: no race standings outside the three championships");
}

std::string_view RaceResults::RaceDictionaryKey(Championship championship) {
    switch (championship) {
    case Championship::Amateur: return "RaceDictionaryAmateur";
    case Championship::Professional: return "RaceDictionaryPro";
    default: return {};
    }
}

StandingsMap RaceResults::RaceStandings(const OpponentsStats& s, Championship championship) {
    switch (championship) {
    case Championship::Rookie: return s.RaceStandingsRookie();
    case Championship::Amateur: return s.RaceStandingsAmateur();
    case Championship::Professional: return s.RaceStandingsPro();
    }
    throw std::invalid_argument("RaceResults: no race standings outside the three championships");
}

void RaceResults::SetRaceStandings(OpponentsStats& s, Championship championship, const StandingsMap& map) {
    switch (championship) {
    case Championship::Rookie: s.SetRaceStandingsRookie(map); return;
    case Championship::Amateur: s.SetRaceStandingsAmateur(map); return;
    case Championship::Professional: s.SetRaceStandingsPro(map); return;
    }
    throw std::invalid_argument("RaceResults: no race standings outside the three championships");
}

StandingsMap RaceResults::OverallStandings(const OpponentsStats& s, Championship championship) {
    switch (championship) {
    case Championship::Rookie: return s.OverallStandingsRookie();
    case Championship::Amateur: return s.OverallStandingsAmateur();
    case Championship::Professional: return s.OverallStandingsPro();
    }
    throw std::invalid_argument("RaceResults: no overall standings outside the three championships");
}

void RaceResults::SetOverallStandings(OpponentsStats& s, Championship championship, const StandingsMap& map) {
    switch (championship) {
    case Championship::Rookie: s.SetOverallStandingsRookie(map); return;
    case Championship::Amateur: s.SetOverallStandingsAmateur(map); return;
    case Championship::Professional: s.SetOverallStandingsPro(map); return;
    }
    throw std::invalid_argument("RaceResults: no overall standings outside the three championships");
}

StandingsMap RaceResults::JoinDictionaryValues(const StandingsMap& raceStandings, const StandingsMap& overalStandings) {
    StandingsMap joined;
    for (const auto& [name, points] : overalStandings) joined[name] += points;
    for (const auto& [name, points] : raceStandings) joined[name] += points;
    return joined;
}

void RaceResults::UpdateStandings(const PlayerStats& profile, OpponentsStats& standings, const StandingsMap& racePoints) {
    Championship championship = profile.championshipType;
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
    const char* menu = nullptr;
    int index = 0;
    switch (profile.championshipType) {
    case Championship::Rookie: menu = "Menu_Choose_Race_Rookie"; index = profile.CurrentRaceRookie(); break;
    case Championship::Amateur: menu = "Menu_Choose_Race_Amateur"; index = profile.CurrentRaceAmateur(); break;
    case Championship::Professional: menu = "Menu_Choose_Race_Pro"; index = profile.CurrentRacePro(); break;
    default: return std::nullopt;
    }
    return std::string(index < racesPerChampionship ? menu : "End_Championship");
}

}  // namespace dirtline
