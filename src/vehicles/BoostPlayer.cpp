/*
 * Runs the boost gauge as a small cycle: a press spends a full gauge, Update refills it over game
 * time, and the class-wide event carries the press to its subscribers. The slider itself holds the
 * charge, so its value is the state that the methods share.
 */
#include "vehicles/BoostPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/app/Engine.h"
#include "platform/ui/Slider.h"
#include "profile/PlayerStats.h"
#include "race/CarTuning.h"

namespace dirtline {

Event<float> BoostPlayer::OnBoostClicked;
Event<> BoostPlayer::OnAccelerateClicked;

void BoostPlayer::fields(FieldVisitor& v) {
    v("slider", slider);
    v("FillTime", FillTime);
}

Slider& BoostPlayer::gauge() const {
    if (!slider) throw std::runtime_error("BoostPlayer on '" + gameObject().name() + "' has no slider");
    return *slider;
}

void BoostPlayer::Start() {
    if (!PlayerStats::Instance) throw std::runtime_error("BoostPlayer needs the player profile");
    FillTime = CarTuning::Bounded("BoostTime", PlayerStats::Instance->BoostTime(), true);
}

void BoostPlayer::Update() {
    if (!refillSlider) return;
    Slider& s = gauge();
    s.setValue(s.value() + engine().time().deltaTime() / FillTime);
    // Taking the larger end finds the full mark even if the slider's range is set up in reverse.
    if (s.value() == std::max(s.minValue, s.maxValue)) refillSlider = false;
}

void BoostPlayer::BoostBtn() {
    // With nobody subscribed the charge is kept, and Refused stays silent too.
    if (OnBoostClicked.empty()) return;
    if (gauge().value() < 1.0f) {
        Refused.Invoke();
        return;
    }
    gauge().setValue(0.0f);
    refillSlider = true;
    OnBoostClicked.Invoke(gauge().value());
    Boosted.Invoke();
}

float BoostPlayer::charge() const { return std::clamp(gauge().value(), 0.0f, 1.0f); }

}  // namespace dirtline
