#pragma once
// Records the inputs the player's car drives with in a time trial, one per fixed step from the
// first step after GO until the car stops playing. It runs each fixed step before the car's
// controller and rounds the car's steering and pedal to the ghost's 64ths, so that what the car
// drives with is exactly what a replay will give it. A boost or respawn asked for between two
// steps is kept with the step after it; those the track itself gives (zones, the kill ground)
// come again by themselves in a replay.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "race/Ghost.h"

namespace dirtline {

class BaseController;

class GhostRecorder : public Behaviour {
    DIRTLINE_COMPONENT(GhostRecorder)
public:
    Ghost run;  // the inputs so far; the trial fills in the rest

    void Awake() override;
    void FixedUpdate() override;

private:
    BaseController* _car = nullptr;
    int _boostsSeen = 0;
    bool _respawnAsked = false;
    Event<>::Subscription _respawned;
};

}  // namespace dirtline
