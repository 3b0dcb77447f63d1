#pragma once
// A sound playing from an object. Its state runs on game time with or without a sound device:
// a playing source's time advances by the frame time × pitch, a looping one wraps round its clip,
// any other stops once its clip's length has passed, so headless runs and tests see what a player
// would hear. The clip is named (a WAV under data/sounds/) and loaded on first use.
//
// spatialBlend 0 plays it flat (2D, the same wherever the listener is); 1 places it at the
// object's position, fading with distance: logarithmic rolloff is minDistance ÷ distance between
// minDistance and maxDistance, linear falls from 1 at minDistance to 0 at maxDistance.
//
// playOnAwake starts it before its first frame (and again whenever it is enabled later), so code
// that adds a source can still switch that off in the same call; disabling stops it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class AudioClip;

class AudioSource : public Behaviour {
    DIRTLINE_COMPONENT(AudioSource)
public:
    enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

    std::string clip;  // name of a sound in data/sounds/, without ".wav"
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // Plays on while the game is paused (music); every other source is held until it goes on.
    bool ignoreListenerPause = false;

    // Raised once, when this source is destroyed (with its object or alone).
    Event<> OnDestroyed;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;

    // Starts the clip from its beginning (again, if it was playing).
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    // The clip's length in seconds; 0 when the clip is unknown.
    float length() const;
    // Volume factor of the distance from the listener, 1 within minDistance.
    float attenuation(float distance) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For the Audio system.
    const AudioClip* loadedClip() const;
    std::uint64_t playId() const { return _playId; }
    std::uint32_t voice = 0;
    // Brings time and the playing flag up to the clock's current time.
    void advance() const;

private:
    double now() const;

    mutable std::shared_ptr<const AudioClip> _clip;
    mutable std::string _clipName;
    mutable bool _clipLooked = false;
    mutable bool _playing = false;
    mutable double _time = 0.0;
    mutable double _clock = 0.0;  // game time up to which _time is counted
    std::uint64_t _playId = 0;
    bool _registered = false;
    bool _startRan = false;
};

}  // namespace dirtline
