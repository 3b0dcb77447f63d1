/*
 * Waits for the player's car to be found, then compares its lap with the race's length each frame
 * and triggers the flag animation after a delay. The playerFound flag links the two: findPlayer
 * raises it and Update does nothing until then.
 */
#include "scenery/FlagGuy.h"

#include <stdexcept>

#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "race/RaceManager.h"
#include "vehicles/BaseController.h"

namespace dirtline {

void FlagGuy::fields(FieldVisitor& v) {
    v("_raceManager", _raceManager);
    v("_controller", _controller);
}

void FlagGuy::Start() {
    StartCoroutine(findPlayer());
    anim = gameObject().GetComponent<Animator>();
}

void FlagGuy::Update() {
    if (!playerFound) return;
    if (!_raceManager) throw std::runtime_error("FlagGuy on " + gameObject().name() + " has no race manager");
    if (!_controller) throw std::runtime_error("FlagGuy on " + gameObject().name() + " lost the player's car");
    // Laps count from 0, so in a race of 3 the last one is lap 2.
    if (_controller->CurrentLap() == _raceManager->Laps - 1) StartCoroutine(endRace());
}

Routine FlagGuy::findPlayer() {
    co_await WaitSeconds{4.0};
    GameObject* player = engine().FindWithTag("Player");
    if (!player) throw std::runtime_error("FlagGuy found no object tagged \"Player\"");
    _controller = player->GetComponent<BaseController>();
    if (!_controller) throw std::runtime_error("FlagGuy: the object tagged \"Player\" has no BaseController");
    // Raised only after both checks, so a failed look-up keeps Update idle.
    playerFound = true;
}

Routine FlagGuy::endRace() {
    co_await WaitSeconds{6.0};
    if (!anim) throw std::runtime_error("FlagGuy on " + gameObject().name() + " has no Animator");
    anim->SetTrigger("EndRace");
}

}  // namespace dirtline
