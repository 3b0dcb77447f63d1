#pragma once
// The race screen's boost button and its gauge. A press on a gauge of at least 1 empties it,
// starts it refilling over FillTime seconds (the profile's BoostTime) and tells every listener of
// the class-wide OnBoostClicked, which is the player's car while it is enabled. A press on a gauge
// still refilling changes nothing but is told to this button's own Refused listeners, so that
// the button can say "not yet".
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Slider;

class BoostPlayer : public Behaviour {
    DIRTLINE_COMPONENT(BoostPlayer)
public:
    // Class-wide: every subscriber hears every raise from any instance. OnBoostClicked carries the
    // gauge's value after it was emptied; nothing raises OnAccelerateClicked.
    static Event<float> OnBoostClicked;
    static Event<> OnAccelerateClicked;

    Slider* slider = nullptr;  // the gauge; a boost needs a value of at least 1
    float FillTime = 20.0f;    // seconds from 0 to 1; the profile's value replaces it
    bool refillSlider = false;

    // This button's own: a press that started a boost, and one that found the gauge below 1.
    Event<> Boosted;
    Event<> Refused;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override { ops.add("BoostBtn", this, &BoostPlayer::BoostBtn); }

    void Start() override;
    void Update() override;
    // The boost button's click.
    void BoostBtn();
    // The gauge from 0 (just emptied) to 1 (a boost is ready).
    float charge() const;

private:
    Slider& gauge() const;
};

}  // namespace dirtline
