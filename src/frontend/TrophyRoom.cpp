#include "frontend/TrophyRoom.h"

#include <algorithm>
#include <optional>

#include "frontend/MenuSupport.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/core/Log.h"
#include "profile/SaveGroup.h"
#include "race/RaceResults.h"

namespace dirtline {

using menu::profile;
using menu::required;
using Championship = PlayerStats::ChampionshipType;
using Track = PlayerStats::TrackName;

namespace {

struct Result {
    const char* finishText;
    const char* moneyText;
    int prize;
};

struct ChampionshipRules {
    Result podium[TrophyRoom::podiumPlaces];
    const char* outsideText;
    void (PlayerStats::*unlock)(int);       // null: nothing to unlock
    std::optional<Track> podiumTrack;       // empty: trackName stays
    Track outsideTrack;
    std::vector<void (PlayerStats::*)(int)> resetCounters;
};

const ChampionshipRules& rulesFor(Championship championship) {
    static const ChampionshipRules rookie{
        {{"Finished 1st Position, amateur championship unlocked", "Prize Money : 7000$", 7000},
         {"Finished 2nd Position, amateur championship unlocked", "Prize Money : 5500$", 5500},
         {"Finished 3rd Position, amateur championship unlocked", "Prize Money : 4000$", 4000}},
        "Finished outside podium, you need to try again",
        &PlayerStats::SetAmateurChampStat,
        Track::Portugal,
        Track::Canada,
        {&PlayerStats::SetCurrentRaceRookie, &PlayerStats::SetCurrentRaceAmateur}};
    static const ChampionshipRules amateur{
        {{"Finished 1st Position, professional championship unlocked", "Prize Money : 10000$", 10000},
         {"Finished 2nd Position, professional championship unlocked", "Prize Money : 8500$", 8500},
         {"Finished 3rd Position, professional championship unlocked", "Prize Money : 6500$", 6500}},
        "Finished outside podium, try again",
        &PlayerStats::SetProChampStat,
        Track::Japan,
        Track::Portugal,
        {&PlayerStats::SetCurrentRaceAmateur, &PlayerStats::SetCurrentRacePro}};
    static const ChampionshipRules pro{
        {{"Finished 1st Position", "Prize Money : 14000$", 14000},
         {"Finished 2nd Position", "Prize Money : 10000$", 10000},
         {"Finished 3rd Position", "Prize Money : 7000$", 7000}},
        "Finished outside podium, try again",
        nullptr,
        std::nullopt,
        Track::Japan,
        {&PlayerStats::SetCurrentRacePro}};
    switch (championship) {
        case Championship::Rookie: return rookie;
        case Championship::Amateur: return amateur;
        case Championship::Professional: return pro;
    }
    throw std::runtime_error("the profile is in no championship");
}

std::string_view overallStandingsKey(Championship championship) {
    switch (championship) {
        case Championship::Rookie: return "OverallStandingsRookie";
        case Championship::Amateur: return "OverallStandingsAmateur";
        case Championship::Professional: return "OverallStandingsPro";
    }
    throw std::runtime_error("the profile is in no championship");
}

}  // namespace

void TrophyRoom::fields(FieldVisitor& v) {
    v("podiumRacers", podiumRacers);
    v("trophies", trophies);
    v("finishPosTxt", finishPosTxt);
    v("moneyTxt", moneyTxt);
    v("podiumCars", podiumCars);
    v("podiumNames", podiumNames);
    v("podiumPoints", podiumPoints);
    v("standingsNames", standingsNames);
    v("standingsPoints", standingsPoints);
    v("confetti", confetti);
}

void TrophyRoom::operations(OperationTable& ops) { ops.add("ReturnToMenu", this, &TrophyRoom::ReturnToMenu); }

void TrophyRoom::Start() {
    const int finalPos = FinalPosition();
    ShowFinalStandings(finalPos);
    EnableTrophies(finalPos);
}

void TrophyRoom::ShowFinalStandings(int finalPos) {
    const std::vector<StandingsMap::Entry> ranking =
        menu::ranked(RaceResults::OverallStandings(menu::standings(), profile().championshipType));
    auto setText = [](const std::vector<Text*>& texts, std::size_t i, const std::string& value) {
        if (i < texts.size() && texts[i]) texts[i]->text = value;
    };
    for (std::size_t place = 0; place < podiumCars.size(); ++place)
        if (podiumCars[place]) podiumCars[place]->SetActive(place < ranking.size());
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        const std::string points = std::to_string(ranking[i].second);
        setText(podiumNames, i, ranking[i].first);
        setText(podiumPoints, i, points);
        setText(standingsNames, i, ranking[i].first);
        setText(standingsPoints, i, points);
    }
    if (confetti) confetti->SetActive(finalPos >= 0 && finalPos < podiumPlaces);
}

int TrophyRoom::FinalPosition() {
    const PlayerStats& stats = profile();
    const std::string player = stats.Name_();
    const std::vector<StandingsMap::Entry> ranking =
        menu::ranked(RaceResults::OverallStandings(menu::standings(), stats.championshipType));
    for (std::size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].first == player) return static_cast<int>(i);
    // Not in the standings: behind everyone, and never on the podium.
    return std::max(static_cast<int>(ranking.size()), podiumPlaces);
}

void TrophyRoom::EnableTrophies(int finalPos) {
    PlayerStats& stats = profile();
    const Championship championship = stats.championshipType;
    const ChampionshipRules& rules = rulesFor(championship);
    // The prize, the unlock and the reset are one save: never a prize paid twice.
    SaveGroup closing(stats.store());
    if (finalPos >= 0 && finalPos < podiumPlaces) {
        const auto place = static_cast<std::size_t>(finalPos);
        const std::string index = "[" + std::to_string(finalPos) + "]";
        if (place >= podiumRacers.size() || place >= trophies.size())
            throw std::runtime_error("the scene gives 'podiumRacers' and 'trophies' fewer than three entries");
        required(podiumRacers[place], "podiumRacers" + index).SetActive(true);
        required(trophies[place], "trophies" + index).SetActive(true);
        const Result& result = rules.podium[place];
        required(finishPosTxt, "finishPosTxt").text = result.finishText;
        required(moneyTxt, "moneyTxt").text = result.moneyText;
        stats.SetCash(stats.Cash() + result.prize);
        if (rules.unlock) (stats.*rules.unlock)(1);
        if (rules.podiumTrack) stats.trackName = *rules.podiumTrack;
    } else {
        required(finishPosTxt, "finishPosTxt").text = rules.outsideText;
        stats.trackName = rules.outsideTrack;
    }
    for (auto reset : rules.resetCounters) (stats.*reset)(0);
    SaveStore store = stats.store();
    store.Delete(RaceResults::RaceStandingsKey(championship));
    store.Delete(overallStandingsKey(championship));
    try {
        closing.commit();
    } catch (const SaveStoreError& e) {
        Log::error(std::string("TrophyRoom: the championship's end could not be saved: ") + e.what());
    }
}

void TrophyRoom::ReturnToMenu() { engine().scenes().LoadScene(bootScene); }

}  // namespace dirtline
