/*
 * Ends the profile's current championship as soon as the scene starts. Start finds the player's
 * place, then fills the podium and the table, and only then calls EnableTrophies, which pays the
 * prize and deletes the standings that the earlier steps read. The changes to the store form one
 * SaveGroup, so a failed save leaves the championship to be ended again on a later visit.
 */
#include "frontend/TrophyRoom.h"

#include <algorithm>

#include "content/CarPaint.h"
#include "frontend/MenuSupport.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Log.h"
#include "profile/SaveGroup.h"
#include "race/RaceResults.h"

namespace dirtline {

using menu::profile;
using menu::required;
using Championship = PlayerStats::ChampionshipType;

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
    v("playerCar", playerCar);
}

void TrophyRoom::operations(OperationTable& ops) { ops.add("ReturnToMenu", this, &TrophyRoom::ReturnToMenu); }

// The order matters: FinalPosition and ShowFinalStandings both rank the stored standings, and
// EnableTrophies deletes them.
void TrophyRoom::Start() {
    const int finalPos = FinalPosition();
    ShowFinalStandings(finalPos);
    EnableTrophies(finalPos);
}

// Reads the colour from the car's template, not from a car in the scene. Without a name, a
// template or a CarPaint the result is empty, and the podium car keeps its scene colour.
std::optional<Color> TrophyRoom::playerPaint() const {
    if (playerCar.empty()) return std::nullopt;
    const GameObject* car = engine().resources().Load("vehicles/" + playerCar);
    const auto* paint = car ? car->GetComponent<CarPaint>() : nullptr;
    if (!paint) return std::nullopt;
    return paint->color;
}

void TrophyRoom::ShowFinalStandings(int finalPos) {
    const std::vector<StandingsMap::Entry> ranking =
        menu::ranked(RaceResults::OverallStandings(menu::standings(), profile().championshipType));
    // The scene's lists may be shorter than the ranking or hold empty entries; such places are
    // passed over.
    auto setText = [](const std::vector<Text*>& texts, std::size_t i, const std::string& value) {
        if (i < texts.size() && texts[i]) texts[i]->text = value;
    };
    // Hides the steps nobody holds: with two drivers ranked, the car at index 2 is switched off.
    for (std::size_t place = 0; place < podiumCars.size(); ++place)
        if (podiumCars[place]) podiumCars[place]->SetActive(place < ranking.size());
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        const std::string points = std::to_string(ranking[i].second);
        setText(podiumNames, i, ranking[i].first);
        setText(podiumPoints, i, points);
        // The player is recognised by name alone, as in FinalPosition, so both must compare the
        // same profile name.
        if (i < podiumCars.size() && podiumCars[i] && ranking[i].first == profile().Name_())
            if (auto* image = podiumCars[i]->GetComponent<Image>())
                if (std::optional<Color> paint = playerPaint()) image->color = *paint;
        setText(standingsNames, i, ranking[i].first);
        setText(standingsPoints, i, points);
    }
    if (confetti) confetti->SetActive(finalPos >= 0 && finalPos < podiumPlaces);
}

// Places count from 0, so the winner gets 0. For a player who is not ranked, the size of the
// ranking alone would not do: with one other driver it would be 1, a podium place, so the result
// is raised to at least podiumPlaces.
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
    const Championships::Championship* rules = Championships::shipped().find(championship);
    // Thrown before the save group opens, so nothing has been changed yet.
    if (!rules) throw std::runtime_error("the profile's championship is not in the championship table");
    // The prize, the unlock and the reset are one save: never a prize paid twice, and none shown
    // that a restart would take back.
    const PlayerStats::TrackName trackBefore = stats.trackName;
    SaveGroup closing(stats.store());
    if (finalPos >= 0 && finalPos < podiumPlaces) {
        const auto place = static_cast<std::size_t>(finalPos);
        const std::string index = "[" + std::to_string(finalPos) + "]";
        // Both lists are checked before either is indexed, so a scene with too few entries gives a
        // clear message and not a read past the end.
        if (place >= podiumRacers.size() || place >= trophies.size())
            throw std::runtime_error("the scene gives 'podiumRacers' and 'trophies' fewer than three entries");
        required(podiumRacers[place], "podiumRacers" + index).SetActive(true);
        required(trophies[place], "trophies" + index).SetActive(true);
        const Championships::Prize& result = rules->podium[place];
        required(finishPosTxt, "finishPosTxt").text = result.placeText;
        required(moneyTxt, "moneyTxt").text = result.moneyText;
        stats.SetCash(RaceResults::CashWithPrize(stats.Cash(), result.cash));
        // An empty key means that this championship unlocks nothing.
        if (!rules->unlocksKey.empty()) stats.SetStoredInt(rules->unlocksKey, 1);
        // Without a podiumTrack the profile keeps its current track, whereas a place outside the
        // podium always sets outsideTrack.
        if (rules->podiumTrack) stats.trackName = *rules->podiumTrack;
    } else {
        required(finishPosTxt, "finishPosTxt").text = rules->outsidePodiumText;
        stats.trackName = rules->outsideTrack;
    }
    for (const std::string& counter : rules->resetCounterKeys) stats.SetStoredInt(counter, 0);
    // A championship whose counter starts again starts without points too.
    SaveStore store = stats.store();
    // The championship just driven always loses its standings; another loses them only when its
    // race counter is among those reset above. If the rules reset the counters of A and B, both
    // are cleared and C keeps its points. Comparing addresses works because rules was found in
    // this same table.
    for (const Championships::Championship& c : Championships::shipped().all()) {
        const auto& reset = rules->resetCounterKeys;
        if (&c != rules && std::find(reset.begin(), reset.end(), c.raceCounterKey) == reset.end()) continue;
        store.Delete(c.raceStandingsKey);
        store.Delete(c.overallStandingsKey);
    }
    try {
        closing.commitOrUndo();
    } catch (const SaveStoreError& e) {
        // Nothing was paid or reset: the championship ends again on the next visit.
        Log::error(std::string("TrophyRoom: the championship's end could not be saved and is not made: ") + e.what());
        // trackName is assigned directly and not through the store, so it is put back by hand.
        stats.trackName = trackBefore;
        // Replaces the prize text that may already have been set above, as that money was not
        // paid.
        required(moneyTxt, "moneyTxt").text = menu::notSavedText(e);
    }
}

void TrophyRoom::ReturnToMenu() { engine().scenes().LoadScene(bootScene); }

}  // namespace dirtline
