/*
 * Shows a time trial's gap and lap times by copying race state into two text objects. Start finds
 * the race manager and sets the panel's visibility; Update then polls the trial and the player's
 * car each frame and leaves the texts alone when there is no trial. The two static helpers build
 * the strings from plain values.
 */
#include "race/TimeTrialHud.h"

#include <cmath>
#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "race/RaceHud.h"
#include "race/RaceManager.h"
#include "race/TimeTrial.h"
#include "vehicles/BaseController.h"

namespace dirtline {

namespace {

const Color behindColour{1.0f, 0.45f, 0.35f, 1.0f};
const Color aheadColour{0.45f, 0.9f, 0.4f, 1.0f};

}  // namespace

void TimeTrialHud::fields(FieldVisitor& v) {
    v("Panel", Panel);
    v("GapText", GapText);
    v("LapsText", LapsText);
}

void TimeTrialHud::Start() {
    _race = engine().FindObjectOfType<RaceManager>();
    if (Panel) Panel->SetActive(_race && _race->timeTrial());
}

std::string TimeTrialHud::GapLine(std::optional<float> gap, bool hasGhost) {
    if (!hasGhost) return "NO GHOST YET";
    if (!gap) return "-";
    char text[32];
    // The sign is picked before rounding, so -0.004 prints as "-0.00", in step with the colour
    // Update gives it.
    std::snprintf(text, sizeof text, "%c%.2f", *gap < 0.0f ? '-' : '+', std::abs(*gap));
    return text;
}

std::string TimeTrialHud::LapsLine(const std::vector<float>& laps) {
    std::string out;
    for (std::size_t i = 0; i < laps.size(); ++i)
        out += (i ? "   L" : "L") + std::to_string(i + 1) + " " + RaceHud::FormatTime(laps[i]);
    return out;
}

void TimeTrialHud::Update() {
    if (!_race || !_race->timeTrial()) return;
    const TimeTrial& trial = *_race->timeTrial();
    const std::optional<float> gap = trial.GapToRival();
    if (GapText) {
        GapText->text = GapLine(gap, trial.rival.has_value() && !trial.replay);
        // A gap of exactly 0 takes the behind colour, matching its plus sign.
        GapText->color = gap && *gap < 0.0f ? aheadColour : behindColour;
        if (!gap) GapText->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (LapsText)
        if (BaseController* car = _race->PlayerCar()) LapsText->text = LapsLine(car->lapTimes());
}

}  // namespace dirtline
