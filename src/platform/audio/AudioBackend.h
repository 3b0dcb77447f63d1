#pragma once
// What the Audio system hands a sound device each frame, one voice per playing AudioSource. The
// game's own state (playing, time, pitch) lives in the sources and runs on game time whether or
// not a device exists; a backend only mirrors it, so a run without one behaves the same.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace dirtline {

class AudioClip;

struct VoiceState {
    const AudioClip* clip = nullptr;
    std::uint64_t playId = 0;  // changes at every Play: the voice starts over from the clip's start
    bool playing = false;
    bool loop = false;
    bool held = false;         // the game is paused: keep the voice where it is until it goes on
    float gain = 1.0f;         // distance attenuation already applied
    float pitch = 1.0f;
    // Toward the source in the listener's own axes (+x right, +y up, +z ahead), at most unit
    // length; zero plays it centred (a 2D source).
    glm::vec3 direction{0.0f};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // 0 when the device has no voice left: that source stays silent.
    virtual std::uint32_t createVoice() = 0;
    virtual void updateVoice(std::uint32_t voice, const VoiceState& state) = 0;
    virtual void destroyVoice(std::uint32_t voice) = 0;
};

// The default output device through OpenAL, or null with `why` set when none opens.
std::unique_ptr<AudioBackend> openOpenAlBackend(std::string& why);

}  // namespace dirtline
