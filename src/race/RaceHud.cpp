/*
 * Refreshes the race screen's texts and hints from the race manager's cars on each update. Start
 * looks up the manager and reads the stored best lap and whether the hints are due. Update then
 * works in a fixed order: results first, then the hints, then the live figures, the wrong-way
 * check and the finish banner. The manager's active EndGamePanel is the signal that ends the live
 * display, and _resultsShown keeps that switch from running twice.
 */
#include "race/RaceHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "race/RaceManager.h"
#include "race/RaceRanking.h"
#include "vehicles/BaseController.h"

namespace dirtline {

void RaceHud::fields(FieldVisitor& v) {
    v("PositionText", PositionText);
    v("LapTimeText", LapTimeText);
    v("BestLapText", BestLapText);
    v("SpeedText", SpeedText);
    v("WrongWayHint", WrongWayHint);
    v("FirstRaceHints", FirstRaceHints);
    v("FinishedBanner", FinishedBanner);
    v("FinishedPlace", FinishedPlace);
    v("FinishedOrder", FinishedOrder);
    v("HideWithResults", HideWithResults);
    v("SpeedFactor", SpeedFactor);
    v("WrongWaySpeed", WrongWaySpeed);
    v("WrongWaySeconds", WrongWaySeconds);
    v("WrongWayShare", WrongWayShare);
}

// The time is rounded to whole hundredths once and only then split, so a carry reaches the
// minutes: 59.999 becomes 6000 hundredths and reads 1:00.00. A negative time counts as zero.
std::string RaceHud::FormatTime(float seconds) {
    const long hundredths = std::lround(std::max(0.0f, seconds) * 100.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

std::string RaceHud::Ordinal(int place) {
    // The last two digits are looked at first, since 11 to 13 take "th" in every hundred: 112
    // leaves 12 and gives "112th", while 21 falls through to its last digit and gives "21st".
    const int tens = place % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (place % 10 == 1) suffix = "st";
        else if (place % 10 == 2) suffix = "nd";
        else if (place % 10 == 3) suffix = "rd";
    }
    return std::to_string(place) + suffix;
}

void RaceHud::Start() {
    _race = engine().FindObjectOfType<RaceManager>();
    if (PlayerStats::Instance) _storedBestLap = PlayerStats::Instance->BestLap(engine().scenes().activeSceneName());
    if (WrongWayHint) WrongWayHint->SetActive(false);
    if (FinishedBanner) FinishedBanner->SetActive(false);
    if (FirstRaceHints) {
        _hintsDue = PlayerStats::Instance && PlayerStats::Instance->RaceHintsDue();
        FirstRaceHints->SetActive(_hintsDue);
        // The count is kept as a baseline, so presses made before this scene, such as the one that
        // started the race, do not hide the hints.
        _pressesAtStart = presses();
    }
}

bool RaceHud::hintsShown() const { return FirstRaceHints && FirstRaceHints->activeSelf(); }

std::uint64_t RaceHud::presses() const {
    // Either system may be absent, and then adds nothing to the sum. Only a change of the total
    // matters to the caller.
    const Input* input = engine().system<Input>();
    const UiSystem* ui = engine().system<UiSystem>();
    return (input ? input->presses() : 0) + (ui ? ui->pointerPresses() : 0);
}

void RaceHud::Update() {
    if (!_race || _resultsShown) return;
    if (_race->EndGamePanel && _race->EndGamePanel->activeSelf()) {
        showResults();
        return;
    }
    if (hintsShown() && presses() != _pressesAtStart) FirstRaceHints->SetActive(false);
    // The check stands after the results and the hints, so an unseen run still goes through
    // showResults but spends no time on ranking and texts.
    if (engine().config().unseen) return;
    BaseController* car = _race->PlayerCar();
    if (!car) return;
    const std::vector<BaseController*> ranked = RaceRanking::Sort(_race->UpdatePlayersList());
    if (PositionText) {
        const auto at = std::find(ranked.begin(), ranked.end(), car);
        PositionText->text = std::to_string(at - ranked.begin() + 1) + "/" + std::to_string(ranked.size());
    }
    if (LapTimeText) LapTimeText->text = FormatTime(car->currentLapSeconds());
    if (BestLapText) {
        std::optional<float> best = _storedBestLap;
        if (std::optional<float> lap = car->bestLapSeconds(); lap && (!best || *lap < *best)) best = lap;
        BestLapText->text = best ? FormatTime(*best) : "-:--.--";
    }
    if (SpeedText) SpeedText->text = std::to_string(std::lround(car->Speed() * SpeedFactor));
    updateWrongWay(*car);
    updateFinished(*car, ranked);
}

void RaceHud::updateWrongWay(const BaseController& car) {
    const float dt = engine().time().deltaTime();
    bool away = false;
    const std::size_t next = static_cast<std::size_t>(car.currentWaypoint());
    if (car.IsPlaying() && _race && next < _race->Checkpoints.size() && _race->Checkpoints[next]) {
        glm::vec3 toNext = _race->Checkpoints[next]->transform().position() - car.transform().position();
        glm::vec3 velocity = car.Velocity();
        // Height is dropped from both vectors, so that a jump or a slope does not count as driving
        // towards or away from the checkpoint.
        toNext.y = velocity.y = 0.0f;
        // With a share of 0.3, a car at 10 units a second must lose more than 3 of them against
        // the checkpoint direction, which means heading over about 107 degrees away from it. The
        // distance test keeps a zero vector from being normalised.
        const float speed = glm::length(velocity);
        // Away: the car's motion carries it off from the next checkpoint by a good share of its speed.
        away = speed > WrongWaySpeed && glm::length(toNext) > 1e-3f &&
               glm::dot(velocity, glm::normalize(toNext)) < -WrongWayShare * speed;
    }
    // One update without driving away sets the timer back to zero, so separate short slips do not
    // add up to a hint.
    _wrongFor = away ? _wrongFor + dt : 0.0f;
    if (WrongWayHint) WrongWayHint->SetActive(_wrongFor > WrongWaySeconds);
}

void RaceHud::updateFinished(const BaseController& car, const std::vector<BaseController*>& ranked) {
    // A final rank of 0 marks a car that is still racing.
    if (!FinishedBanner || car.FinalRank() == 0) return;
    FinishedBanner->SetActive(true);
    if (FinishedPlace) FinishedPlace->text = "FINISHED " + Ordinal(car.FinalRank());
    if (!FinishedOrder) return;
    std::string order;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const BaseController& other = *ranked[i];
        order += (i ? "\n" : "") + std::to_string(i + 1) + "  " + other.gameObject().name() +
                 (other.FinalRank() > 0 ? "" : "  (racing)");
    }
    FinishedOrder->text = order;
}

void RaceHud::showResults() {
    _resultsShown = true;
    for (GameObject* o : HideWithResults)
        if (o) o->SetActive(false);
    if (WrongWayHint) WrongWayHint->SetActive(false);
    if (FinishedBanner) FinishedBanner->SetActive(false);
    if (FirstRaceHints) FirstRaceHints->SetActive(false);
    // Results mean a race of this profile has been run through: its hints are not due again. A
    // time trial (and the headless replay that checks an imported ghost, which must store
    // nothing) shows them but leaves them due for the first championship race.
    if (_hintsDue && PlayerStats::Instance && !(_race && _race->timeTrial())) PlayerStats::Instance->SetRaceHintsShown();
}

}  // namespace dirtline
