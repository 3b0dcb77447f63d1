/*
 * Switches the smoke's emission off at the start, then sets it each frame from the gas pedal, so a
 * pedal at zero or below emits nothing. Without an effect it logs one error and stays idle.
 */
#include "vehicles/SolidSmokesBehaviour.h"

#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "vehicles/SolidController.h"

namespace dirtline {

void SolidSmokesBehaviour::fields(FieldVisitor& v) { v("Smokes", Smokes); }

void SolidSmokesBehaviour::Initialization() {
    _smokes = Smokes;
    if (!_smokes) {
        Log::error("SolidSmokesBehaviour on '" + gameObject().path() + "' has no Smokes effect set; the car makes no smoke");
        return;
    }
    _smokes->setEmissionEnabled(false);
}

void SolidSmokesBehaviour::Update() {
    if (_smokes && _controller) _smokes->setEmissionEnabled(_controller->CurrentGasPedalAmount() > 0.0f);
}

}  // namespace dirtline
