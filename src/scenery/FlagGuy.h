#pragma once
// The flag marshal. Four seconds into the scene it looks up the player's car by the tag "Player";
// from then on, every frame in which the player is on the last lap starts a sequence that sets
// the trigger "EndRace" on the marshal's controller 6 seconds later. The repeats are intended:
// the controller plays the flag on the first and ignores the rest.
#include "platform/scene/Component.h"

namespace dirtline {

class Animator;
class BaseController;
class RaceManager;

class FlagGuy : public Behaviour {
    DIRTLINE_COMPONENT(FlagGuy)
public:
    RaceManager* _raceManager = nullptr;

    // Listed as a field so that destroying the player's car clears it; the look-up sets it.
    BaseController* _controller = nullptr;
    Animator* anim = nullptr;
    bool playerFound = false;

    void fields(FieldVisitor& v) override;
    void Start() override;
    // A missing race manager or (once found) a missing player controller ends the frame's check
    // with an error.
    void Update() override;

private:
    // No "Player" object, or one without a BaseController, ends the look-up with an error and
    // leaves playerFound false: the marshal then never waves.
    Routine findPlayer();
    Routine endRace();
};

}  // namespace dirtline
