#pragma once
// A car's engine sound: a loop started through the scene's SoundManager when the car starts,
// whose pitch climbs with the car's speed up to EngineMaxPitch. The loop is a scene object of its
// own (the manager never attaches effects to the car), so when the car is destroyed (a showcase
// car leaving the menu) this behaviour destroys the loop with it: the sound stops with the car.
#include <string>

#include "platform/core/Event.h"
#include "vehicles/SolidBehaviourExtender.h"

namespace dirtline {

class AudioSource;
class SoundManager;

class SolidSoundBehaviour : public SolidBehaviourExtender {
    DIRTLINE_COMPONENT(SolidSoundBehaviour)
public:
    std::string EngineSound;  // a sound in data/sounds/; empty: the car is silent
    float EngineVolume = 0.5f;
    float EngineMaxPitch = 5.5f;
    float SpeedFactor = 0.1f;

    void fields(FieldVisitor& v) override;
    void Update() override;
    void OnDestroy() override;

    AudioSource* engineSound() const { return _engineSound; }
    // The pitch for `speed`: the start pitch, raised by speed × SpeedFactor, capped.
    float EnginePitch(float speed) const;

protected:
    void Initialization() override;

    SoundManager* _soundManager = nullptr;
    AudioSource* _engineSound = nullptr;
    float _engineSoundPitch = 1.0f;

private:
    Event<>::Subscription _engineSoundGone;
};

}  // namespace dirtline
