// The sound device through OpenAL. Every source is listener-relative: the Audio system works out
// direction and distance attenuation in the game's left-handed frame and hands over a direction in
// the listener's axes, so OpenAL's own distance model is off and its right-handed frame only needs
// z flipped. Buffers are made once per clip on first use and kept for the device's lifetime (the
// Audio system keeps its clips as long).
#include <unordered_map>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace dirtline {
namespace {

class OpenAlBackend : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {
        alDistanceModel(AL_NONE);
    }
    ~OpenAlBackend() override {
        for (auto& [source, voice] : _voices) alDeleteSources(1, &source);
        for (auto& [clip, buffer] : _buffers) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    std::uint32_t createVoice() override {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        _voices[source] = {};
        return source;
    }

    void updateVoice(std::uint32_t voice, const VoiceState& state) override {
        auto it = _voices.find(voice);
        if (it == _voices.end()) return;
        Voice& v = it->second;
        const ALuint source = voice;
        if (state.clip != v.clip) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, state.clip ? static_cast<ALint>(buffer(*state.clip)) : 0);
            v.clip = state.clip;
            v.playId = 0;
        }
        alSourcef(source, AL_GAIN, state.gain);
        alSourcef(source, AL_PITCH, state.pitch > 0.0f ? state.pitch : 1e-3f);
        alSourcei(source, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
        alSource3f(source, AL_POSITION, state.direction.x, state.direction.y, -state.direction.z);
        if (!state.playing) {
            if (v.playing) alSourceStop(source);
        } else if (state.playId != v.playId && v.clip) {
            alSourceRewind(source);
            if (!state.held) alSourcePlay(source);
        } else if (state.held != v.held && v.clip) {
            // A paused source plays on from where it was held.
            if (state.held)
                alSourcePause(source);
            else
                alSourcePlay(source);
        }
        v.playing = state.playing;
        v.playId = state.playId;
        v.held = state.held;
    }

    void destroyVoice(std::uint32_t voice) override {
        auto it = _voices.find(voice);
        if (it == _voices.end()) return;
        ALuint source = voice;
        alSourceStop(source);
        alDeleteSources(1, &source);
        _voices.erase(it);
    }

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        std::uint64_t playId = 0;
        bool playing = false;
        bool held = false;
    };

    ALuint buffer(const AudioClip& clip) {
        if (auto it = _buffers.find(&clip); it != _buffers.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip.samples.data(),
                     static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
        _buffers.emplace(&clip, b);
        return b;
    }

    ALCdevice* _device;
    ALCcontext* _context;
    std::unordered_map<ALuint, Voice> _voices;
    std::unordered_map<const AudioClip*, ALuint> _buffers;
};

}  // namespace

std::unique_ptr<AudioBackend> openOpenAlBackend(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no sound device opens";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the sound device gives no context";
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace dirtline
