#pragma once
// The race screen's boost button and its gauge. A press on a gauge of at least 1 empties it,
// starts it refilling over FillTime seconds (the profile's BoostTime) and tells every listener of
// the class-wide OnBoostClicked, which is the player's car while it is enabled.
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

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override { ops.add("BoostBtn", this, &BoostPlayer::BoostBtn); }

    void Start() override;
    void Update() override;
    // The boost button's click.
    void BoostBtn();

private:
    Slider& gauge() const;
};

}  // namespace dirtline
