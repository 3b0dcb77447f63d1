/*
 * Fills six standings maps from the save store, creating missing keys as empty maps. Awake settles
 * which object is the instance, and Start does nothing for a duplicate. PlayerStats::Start may
 * call LoadStandings first, inside its group of defaults, and _loaded then keeps this object's own
 * Start from loading again.
 */
#include "profile/OpponentsStats.h"

#include "platform/app/Engine.h"
#include "profile/PersistentInstance.h"
#include "profile/SaveJournal.h"
#include "profile/PlayerStats.h"

namespace dirtline {

OpponentsStats* OpponentsStats::Instance = nullptr;

SaveStore OpponentsStats::store() const { return SaveStore(SaveJournal::of(engine())); }

void OpponentsStats::Awake() { claimInstance(*this, Instance); }

void OpponentsStats::Start() {
    // The profile loads the standings with its own defaults when it starts first.
    if (Instance == this && !_loaded) LoadStandings();
}

void OpponentsStats::OnDestroy() { releaseInstance(*this, Instance); }

void OpponentsStats::LoadStandings() {
    // LoadStandings doesn't test the flag itself, so a direct call loads again.
    _loaded = true;
    SaveStore s = store();
    const StandingsMap empty;
    // Each key must match the property name in the header, whose macro turns that name into the
    // key.
    loadOrCreate(s, "RaceStandingsRookie", empty, raceStandingsRookie, "Standings");
    loadOrCreate(s, "OverallStandingsRookie", empty, overallStandingsRookie, "Standings");
    loadOrCreate(s, "RaceStandingsAmateur", empty, raceStandingsAmateur, "Standings");
    loadOrCreate(s, "OverallStandingsAmateur", empty, overallStandingsAmateur, "Standings");
    loadOrCreate(s, "RaceStandingsPro", empty, raceStandingsPro, "Standings");
    loadOrCreate(s, "OverallStandingsPro", empty, overallStandingsPro, "Standings");
}

StandingsMap OpponentsStats::loadMap(std::string_view key) const {
    SaveStore s = store();
    return s.Exists(key) ? s.Load<StandingsMap>(key) : StandingsMap{};
}

}  // namespace dirtline
