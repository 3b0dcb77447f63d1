#pragma once
// The sound system. It loads clips by name from data/sounds/ (cached for the engine's lifetime),
// keeps the list of live audio sources, and after each frame's updates brings every source's
// game-time state up to date and hands it to the sound device, from the point of view of the
// listener (an enabled AudioListener, else the first enabled camera).
//
// The device is OpenAL's default output; it opens only with a window, or when the environment
// variable DIRTLINE_AUDIO_DEVICE is 1 (to record a headless run through OpenAL's wave writer).
// Without one the game runs silent on the same state. A headless run with a device is held to the
// wall clock, since the device plays in real time and a faster run would squeeze the recording.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/audio/AudioBackend.h"

namespace dirtline {

class AudioClip;
class AudioSource;

class Audio : public EngineSystem {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    bool deviceOpen() const { return _backend != nullptr; }

    // The clip named `name` (data/sounds/<name>.wav), or null with one error in the log for each
    // name that has no readable file.
    std::shared_ptr<const AudioClip> clip(std::string_view name);

    // Where the listener was at the last frame's end.
    glm::vec3 listenerPosition() const { return _listenerPosition; }
    glm::quat listenerRotation() const { return _listenerRotation; }
    // The state the device gets for `source` (gain with distance, direction from the listener).
    VoiceState voiceState(const AudioSource& source) const;

    void add(AudioSource& source);
    void remove(AudioSource& source);
    const std::vector<AudioSource*>& sources() const { return _sources; }

    // Moves the listener to the AudioListener or camera; each frame only with a device, since
    // a silent run has nobody listening.
    void followListener();

    void onAfterUpdate() override;

private:
    void holdToWallClock();

    Engine& _engine;
    std::unique_ptr<AudioBackend> _backend;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
    std::vector<AudioSource*> _sources;
    glm::vec3 _listenerPosition{0.0f};
    glm::quat _listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _holdToWallClock = false;
    std::optional<std::chrono::steady_clock::time_point> _wallStart;
    double _gameStart = 0.0;
};

}  // namespace dirtline
