/*
 * Feeds a recorded ghost back into a car, with _step as the index of the input that is due,
 * counted only while the car is playing.
 */
#include "race/GhostReplay.h"

#include <stdexcept>

#include "platform/scene/GameObject.h"
#include "race/RaceManager.h"
#include "vehicles/BaseController.h"

namespace dirtline {

void GhostReplay::Awake() {
    _car = gameObject().GetComponent<BaseController>();
    if (!_car) throw std::runtime_error("GhostReplay on '" + gameObject().name() + "' has no BaseController");
}

void GhostReplay::FixedUpdate() {
    if (startWith && !_car->IsPlaying() && _step == 0 && startWith->isPlaying()) _car->EnableControls(-1);
    if (!_car->IsPlaying()) return;
    if (_step >= static_cast<int>(ghost.inputs.size())) {
        _car->SetCurrentSteeringAmount(0.0f);
        _car->SetCurrentGasPedalAmount(0.0f);
        return;
    }
    // The step lists have to be in ascending order: the cursor waits at its entry until _step
    // equals it, and it moves on by one entry per step at most.
    if (_nextBoost < ghost.boosts.size() && ghost.boosts[_nextBoost] == _step) {
        _car->BoostActionButtonDown(0.0f);
        ++_nextBoost;
    }
    if (_nextRespawn < ghost.respawns.size() && ghost.respawns[_nextRespawn] == _step) {
        _car->Respawn();
        ++_nextRespawn;
    }
    const Ghost::Input& input = ghost.inputs[static_cast<std::size_t>(_step++)];
    _car->SetCurrentSteeringAmount(Ghost::value(input.steering));
    _car->SetCurrentGasPedalAmount(Ghost::value(input.pedal));
}

}  // namespace dirtline
