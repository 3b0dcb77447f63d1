/*
 * Fills the results rows from the race manager's final ranking when the component is enabled. Row
 * i shows ranking entry i, and times are worked out against the entry at the front. The ranking
 * must therefore be complete before the panel is shown, as nothing here refreshes it later.
 */
#include "race/ResultsTable.h"

#include "platform/app/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "race/RaceHud.h"
#include "race/RaceManager.h"
#include "race/VehicleInformation.h"
#include "vehicles/BaseController.h"

namespace dirtline {

namespace {

// A row without the named child, or a child without a Text, is skipped, so a row may leave out
// columns.
void setText(GameObject& row, std::string_view child, const std::string& text) {
    if (Transform* t = row.transform().Find(child))
        if (auto* widget = t->gameObject().GetComponent<Text>()) widget->text = text;
}

}  // namespace

void ResultsTable::fields(FieldVisitor& v) {
    v("Rows", Rows);
    v("BestLapLine", BestLapLine);
    v("RowColor", RowColor);
    v("PlayerRowColor", PlayerRowColor);
}

std::string ResultsTable::TimeColumn(const BaseController& car, const BaseController& winner) {
    // The rank is checked first because a car still racing also has a lap end time once it has
    // completed a lap.
    std::optional<float> time = car.FinalRank() > 0 ? car.lastLapEndSeconds() : std::nullopt;
    if (!time) return "-";
    if (&car == &winner) return RaceHud::FormatTime(*time);
    std::optional<float> best = winner.lastLapEndSeconds();
    if (!best) return RaceHud::FormatTime(*time);
    // A winner at 95.5 seconds and a car at 98.0 give a gap of 2.5, formatted behind the plus
    // sign.
    return "+" + RaceHud::FormatTime(*time - *best);
}

void ResultsTable::OnEnable() {
    RaceManager* race = engine().FindObjectOfType<RaceManager>();
    if (!race) return;
    const std::vector<BaseController*>& ranking = race->finalRanking();
    const BaseController* player = race->PlayerCar();
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        GameObject* row = Rows[i];
        if (!row) continue;
        const bool used = i < ranking.size() && ranking[i];
        // With eight rows and six cars, the last two rows are hidden.
        row->SetActive(used);
        if (!used) continue;
        const BaseController& car = *ranking[i];
        const auto* info = car.gameObject().GetComponent<VehicleInformation>();
        setText(*row, "Place", std::to_string(i + 1));
        setText(*row, "Driver", car.gameObject().name());
        setText(*row, "Time", TimeColumn(car, *ranking.front()));
        setText(*row, "Points", info ? std::to_string(info->racePoints) : "-");
        if (auto* background = row->GetComponent<Image>()) background->color = &car == player ? PlayerRowColor : RowColor;
    }
    if (BestLapLine) {
        // Without a player's car or a completed lap there is no time, and the line is emptied.
        const std::optional<float> lap = player ? player->bestLapSeconds() : std::nullopt;
        if (race->newBestLap() && lap)
            BestLapLine->text = "New best lap " + RaceHud::FormatTime(*lap);
        else
            BestLapLine->text = lap ? "Best lap of this race " + RaceHud::FormatTime(*lap) : "";
    }
}

}  // namespace dirtline
