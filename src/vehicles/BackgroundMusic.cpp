/*
 * Builds the music source, leaving playback to the SoundManager it is handed to.
 */
#include "vehicles/BackgroundMusic.h"

#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "vehicles/SoundManager.h"

namespace dirtline {

void BackgroundMusic::Start() {
    _source = gameObject().AddComponent<AudioSource>();
    // Keeps the source silent until the SoundManager starts it; without a manager it stays
    // unplayed.
    _source->playOnAwake = false;
    _source->spatialBlend = 0.0f;
    _source->rolloffMode = AudioSource::AudioRolloffMode::Logarithmic;
    _source->loop = true;
    // Lets the music go on while the audio listener is paused.
    _source->ignoreListenerPause = true;
    _source->clip = SoundClip;
    _soundManager = engine().FindObjectOfType<SoundManager>();
    if (!_soundManager) {
        Log::warning("BackgroundMusic need a SoundManager gameObject in the scene to play music. Please add one.");
        return;
    }
    _soundManager->PlayBackgroundMusic(_source);
    _source = nullptr;
}

}  // namespace dirtline
