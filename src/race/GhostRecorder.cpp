/*
 * Writes the player's car's inputs into run.inputs, one entry per fixed step. Awake takes the
 * boost count as a baseline and listens for respawns; FixedUpdate turns what has changed since
 * then into entries under the index of the step it is about to add.
 */
#include "race/GhostRecorder.h"

#include <stdexcept>

#include "platform/app/Engine.h"
#include "vehicles/BaseController.h"
#include "vehicles/SolidController.h"

namespace dirtline {

void GhostRecorder::Awake() {
    _car = gameObject().GetComponent<BaseController>();
    if (!_car) throw std::runtime_error("GhostRecorder on '" + gameObject().name() + "' has no BaseController");
    _boostsSeen = _car->boostsUsed();
    if (auto* solid = dynamic_cast<SolidController*>(_car))
        _respawned = solid->OnRespawn.Subscribe([this] {
            // The kill ground respawns the car inside a step: that one a replay does by itself.
            if (!engine().time().inFixedStep) _respawnAsked = true;
        });
}

void GhostRecorder::FixedUpdate() {
    if (!_car->IsPlaying() || _car->FinalRank() != 0) return;
    if (run.inputs.size() >= static_cast<std::size_t>(Ghost::maxSteps)) return;
    const int step = static_cast<int>(run.inputs.size());
    if (_car->boostsUsed() > _boostsSeen) run.boosts.push_back(step);
    _boostsSeen = _car->boostsUsed();
    if (_respawnAsked) run.respawns.push_back(step);
    _respawnAsked = false;
    const Ghost::Input input{Ghost::quantise(_car->CurrentSteeringAmount()), Ghost::quantise(_car->CurrentGasPedalAmount())};
    // The rounded value goes back to the car, so both drive alike: 0.5 is 32 of 64 and stays 0.5,
    // while 0.3 becomes 19 and drives as 0.296875.
    _car->SetCurrentSteeringAmount(Ghost::value(input.steering));
    _car->SetCurrentGasPedalAmount(Ghost::value(input.pedal));
    run.inputs.push_back(input);
}

}  // namespace dirtline
