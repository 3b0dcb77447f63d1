#pragma once
// Drives a car from a ghost's inputs, one per fixed step, running before the car's controller.
// On the player's car (a replay check) the race manager starts the car at GO as usual; on the
// rival's see-through car, which no race manager knows, the replay starts it itself in the first
// step of the race. After the last input the car rolls to a stop.
#include "platform/scene/Component.h"
#include "race/Ghost.h"

namespace dirtline {

class BaseController;
class RaceManager;

class GhostReplay : public Behaviour {
    DIRTLINE_COMPONENT(GhostReplay)
public:
    Ghost ghost;
    RaceManager* startWith = nullptr;  // set: start the car when this race starts

    void Awake() override;
    void FixedUpdate() override;
    int step() const { return _step; }

private:
    BaseController* _car = nullptr;
    int _step = 0;
    std::size_t _nextBoost = 0;
    std::size_t _nextRespawn = 0;
};

}  // namespace dirtline
