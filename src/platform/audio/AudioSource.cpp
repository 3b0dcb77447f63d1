/*
 * Tracks a source's playback position by arithmetic on game time, without asking a sound device.
 * Play marks a start; after that isPlaying and time first call advance, which adds the game time
 * passed since the previous update. The lifecycle callbacks drive Play and Stop, and destruction
 * also takes the source out of the Audio system.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

void AudioSource::fields(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("spatialBlend", spatialBlend);
    v("rolloffMode", rolloffMode);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
    v("ignoreListenerPause", ignoreListenerPause);
}

void AudioSource::operations(OperationTable& ops) {
    ops.add("Play", this, &AudioSource::Play);
    ops.add("Stop", this, &AudioSource::Stop);
}

double AudioSource::now() const { return engine().time().time; }

const AudioClip* AudioSource::loadedClip() const {
    // A failed lookup is remembered too, so an unknown name is not tried again until clip changes.
    if (!_clipLooked || _clipName != clip) {
        _clipLooked = true;
        _clipName = clip;
        Audio* audio = engine().system<Audio>();
        _clip = audio && !clip.empty() ? audio->clip(clip) : nullptr;
    }
    return _clip.get();
}

float AudioSource::length() const {
    const AudioClip* c = loadedClip();
    return c ? c->length() : 0.0f;
}

void AudioSource::Play() {
    // Registration waits for the first Play; without an Audio system the next Play tries again.
    if (!_registered)
        if (Audio* audio = engine().system<Audio>()) {
            audio->add(*this);
            _registered = true;
        }
    _time = 0.0;
    _clock = now();
    _playing = length() > 0.0f;
    // A new id lets the sound backend tell a restart from a clip that merely goes on.
    ++_playId;
}

void AudioSource::Stop() {
    _playing = false;
    _time = 0.0;
}

void AudioSource::advance() const {
    const double t = now();
    if (!_playing) {
        _clock = t;
        return;
    }
    // A negative pitch counts as 0, so the position stands still instead of running backwards.
    _time += (t - _clock) * std::max(0.0f, pitch);
    _clock = t;
    const double len = length();
    if (_time < len) return;
    if (loop && len > 0.0) {
        // One long step may pass the end several times: 5.5 s in a 2 s clip wraps to 1.5 s.
        _time = std::fmod(_time, len);
    } else {
        _playing = false;
        _time = 0.0;
    }
}

bool AudioSource::isPlaying() const {
    advance();
    return _playing;
}

float AudioSource::time() const {
    advance();
    return static_cast<float>(_time);
}

float AudioSource::attenuation(float distance) const {
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    // With minDistance 1 and maxDistance 5, a distance of 3 gives 1 - 2/4 = 0.5 in linear mode and
    // 1/3 in logarithmic; beyond 5 the logarithmic factor stays at 1/5.
    const float d = std::clamp(distance, lo, hi);
    if (rolloffMode == AudioRolloffMode::Linear) return hi > lo ? 1.0f - (d - lo) / (hi - lo) : 1.0f;
    return lo / d;
}

void AudioSource::Start() {
    _startRan = true;
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    // The first enable waits for Start, so a source added in code can be set up first.
    if (playOnAwake && _startRan) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // Subscribers hear of the destruction last, when the source is already stopped and
    // unregistered.
    Stop();
    if (_registered)
        if (Audio* audio = engine().system<Audio>()) audio->remove(*this);
    _registered = false;
    OnDestroyed.Invoke();
}

}  // namespace dirtline
