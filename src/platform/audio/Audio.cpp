/*
 * Keeps the sound state of the game's audio sources moving and mirrors it to a device when one is
 * open. Sources register through add and remove; after the updates onAfterUpdate advances them,
 * finds the listener, and passes a computed VoiceState for each source holding a voice to the
 * backend. Without a backend the sources still advance, so game logic sees the same playback
 * state.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

// Any value other than exactly 1, or none at all, counts as no request.
bool deviceRequested() {
    const char* value = std::getenv("DIRTLINE_AUDIO_DEVICE");
    return value && std::string_view(value) == "1";
}

}  // namespace

Audio::Audio(Engine& engine) : _engine(engine) {
    const bool headless = engine.config().headless;
    if (headless && !deviceRequested()) {
        Log::info("sound: headless, playing silent");
        return;
    }
    std::string why;
    _backend = openOpenAlBackend(why);
    if (!_backend) {
        Log::info("sound: " + why + "; playing silent");
        return;
    }
    // Reached only with an open device, so a silent run is never slowed down.
    _holdToWallClock = headless;
}

Audio::~Audio() {
    // The backend goes away with this object, so sources that outlive it must not keep a voice
    // number.
    for (AudioSource* s : _sources) s->voice = 0;
}

std::shared_ptr<const AudioClip> Audio::clip(std::string_view name) {
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    std::string error;
    std::shared_ptr<const AudioClip> loaded =
        AudioClip::load(_engine.config().dataDir / "sounds" / (std::string(name) + ".wav"), std::string(name), error);
    if (!loaded) Log::error("sound '" + std::string(name) + "' cannot be loaded: " + error);
    // A failed load is stored as null too, so later requests neither read the disk nor log again.
    _clips.emplace(std::string(name), loaded);
    return loaded;
}

void Audio::add(AudioSource& source) {
    // A source listed twice would be advanced twice a frame.
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}

void Audio::remove(AudioSource& source) {
    if (_backend && source.voice) _backend->destroyVoice(source.voice);
    source.voice = 0;
    std::erase(_sources, &source);
}

VoiceState Audio::voiceState(const AudioSource& source) const {
    VoiceState state;
    state.clip = source.loadedClip();
    state.playId = source.playId();
    state.playing = source.isPlaying();
    state.loop = source.loop;
    state.pitch = source.pitch;
    state.held = _engine.time().framePaused && !source.ignoreListenerPause;
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    // The inverse rotation turns the world offset into the listener's own axes.
    glm::vec3 offset = glm::inverse(_listenerRotation) * (source.transform().position() - _listenerPosition);
    const float distance = glm::length(offset);
    // With volume 1, blend 0.5 and attenuation 0.2 the gain is 0.5 + 0.5 * 0.2 = 0.6; at blend 0
    // distance has no effect.
    state.gain = std::max(0.0f, source.volume) * (1.0f - blend + blend * source.attenuation(distance));
    // A source almost on the listener keeps the zero direction, which avoids dividing by zero.
    if (distance > 1e-4f) state.direction = offset / distance * blend;
    return state;
}

void Audio::followListener() {
    const Transform* from = nullptr;
    for (AudioListener* l : _engine.ComponentsOfType<AudioListener>())
        if (l->isActiveAndEnabled() && Engine::isFindable(l->gameObject())) {
            from = &l->transform();
            break;
        }
    if (!from)
        for (Camera* c : _engine.ComponentsOfType<Camera>())
            if (c->isActiveAndEnabled() && Engine::isFindable(c->gameObject())) {
                from = &c->transform();
                break;
            }
    // With neither listener nor camera, the last position and rotation stay in use.
    if (!from) return;
    _listenerPosition = from->position();
    _listenerRotation = from->rotation();
}

void Audio::onAfterUpdate() {
    for (AudioSource* s : _sources) s->advance();
    if (_backend) {
        followListener();
        for (AudioSource* s : _sources) {
            // A voice is made at the first playing frame; a 0 result is tried again next frame.
            // Once made, it is kept and updated after playback stops, until remove.
            if (!s->voice && s->isPlaying()) s->voice = _backend->createVoice();
            if (s->voice) _backend->updateVoice(s->voice, voiceState(*s));
        }
    }
    if (_holdToWallClock) holdToWallClock();
}

void Audio::holdToWallClock() {
    const auto wall = std::chrono::steady_clock::now();
    if (!_wallStart) {
        _wallStart = wall;
        _gameStart = _engine.time().time;
        return;
    }
    // Measured from the fixed start, so errors do not add up: 3 s of game time after 1.2 s of real
    // time sleeps 1.8 s, while a late run does not sleep.
    const auto due = *_wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(_engine.time().time - _gameStart));
    if (due > wall) std::this_thread::sleep_until(due);
}

}  // namespace dirtline
