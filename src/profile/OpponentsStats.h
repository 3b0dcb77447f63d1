#pragma once
// The standings of every driver, the player included: per championship the points of the last
// race and the points so far, each a map kept in the save store. Getters read the store and hand
// out an independent copy; setters write the store at once. One live holder, reached through
// Instance, survives scene loads.
#include "platform/scene/Component.h"
#include "profile/SaveStore.h"
#include "profile/StandingsMap.h"

namespace dirtline {

class OpponentsStats : public Behaviour {
    DIRTLINE_COMPONENT(OpponentsStats)
public:
    static OpponentsStats* Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Loads the six maps, creating an empty one for each key the store lacks.
    void LoadStandings();

#define DIRTLINE_STANDINGS_PROPERTY(Name, field)                         \
    StandingsMap Name() const { return loadMap(#Name); }                 \
    void Set##Name(const StandingsMap& value) {                          \
        field = value;                                                   \
        store().Save(value, #Name);                                      \
    }
    DIRTLINE_STANDINGS_PROPERTY(RaceStandingsRookie, raceStandingsRookie)
    DIRTLINE_STANDINGS_PROPERTY(OverallStandingsRookie, overallStandingsRookie)
    DIRTLINE_STANDINGS_PROPERTY(RaceStandingsAmateur, raceStandingsAmateur)
    DIRTLINE_STANDINGS_PROPERTY(OverallStandingsAmateur, overallStandingsAmateur)
    DIRTLINE_STANDINGS_PROPERTY(RaceStandingsPro, raceStandingsPro)
    DIRTLINE_STANDINGS_PROPERTY(OverallStandingsPro, overallStandingsPro)
#undef DIRTLINE_STANDINGS_PROPERTY

    // A standings map by its store key, for the keys the championship table names.
    StandingsMap Standings(std::string_view key) const { return loadMap(key); }
    void SetStandings(std::string_view key, const StandingsMap& value) { store().Save(value, key); }

    SaveStore store() const;

private:
    // An absent key (deleted by a retry or the trophy room) reads as an empty map.
    StandingsMap loadMap(std::string_view key) const;

    StandingsMap raceStandingsRookie;
    StandingsMap overallStandingsRookie;
    StandingsMap raceStandingsAmateur;
    StandingsMap overallStandingsAmateur;
    StandingsMap raceStandingsPro;
    StandingsMap overallStandingsPro;
    bool _loaded = false;
};

}  // namespace dirtline
