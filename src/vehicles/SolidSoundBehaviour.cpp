/*
 * Starts one engine loop and then turns the car's speed into its pitch every frame. Initialization
 * either fills _engineSound or leaves it null, and both Update and OnDestroy do nothing while it
 * is null, so a silent car needs no other switch.
 */
#include "vehicles/SolidSoundBehaviour.h"

#include <algorithm>

#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "vehicles/SolidController.h"
#include "vehicles/SoundManager.h"

namespace dirtline {

void SolidSoundBehaviour::fields(FieldVisitor& v) {
    v("EngineSound", EngineSound);
    v("EngineVolume", EngineVolume);
    v("EngineMaxPitch", EngineMaxPitch);
    v("SpeedFactor", SpeedFactor);
}

void SolidSoundBehaviour::Initialization() {
    if (EngineSound.empty()) return;
    _soundManager = engine().FindObjectOfType<SoundManager>();
    if (!_soundManager) {
        Log::warning("Missing SoundManager Object in scene. Please add one.");
        return;
    }
    _engineSound = _soundManager->PlayLoop(EngineSound, transform().position());
    if (!_engineSound) return;
    _engineSoundGone = _engineSound->OnDestroyed.Subscribe([this] { _engineSound = nullptr; });
    _engineSoundPitch = _engineSound->pitch;
    // Replaces the volume PlayLoop set, so SfxVolume plays no part here. The level is read only at
    // this start.
    _engineSound->volume = EngineVolume * _soundManager->SoundLevel();
}

float SolidSoundBehaviour::EnginePitch(float speed) const {
    // From a start pitch of 1 with the default fields, speeds up to 10 keep 1, 30 gives 3 and 55
    // or more gives 5.5.
    return std::min(EngineMaxPitch, std::max(_engineSoundPitch, _engineSoundPitch * speed * SpeedFactor));
}

void SolidSoundBehaviour::Update() {
    if (!_engineSound || !_controller) return;
    _engineSound->pitch = EnginePitch(_controller->Speed());
}

void SolidSoundBehaviour::OnDestroy() {
    if (!_engineSound) return;
    _engineSoundGone.reset();
    engine().Destroy(_engineSound->gameObject());
    _engineSound = nullptr;
}

}  // namespace dirtline
