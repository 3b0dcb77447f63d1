/*
 * Plays music from a source handed in and effects from sources it creates. Both take their volume
 * from a scene setting times a player level, and Awake loads the levels from the profile. Music is
 * tracked through one pointer and its destroy subscription, which must be set and cleared
 * together; effects are not tracked, so their callers hold the only pointer returned.
 */
#include "vehicles/SoundManager.h"

#include <algorithm>

#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "profile/PlayerStats.h"

namespace dirtline {
namespace {

Routine destroyAfter(GameObject& object, double seconds) {
    co_await WaitSeconds{seconds};
    object.engine().Destroy(object);
}

}  // namespace

void SoundManager::fields(FieldVisitor& v) {
    v("MusicOn", MusicOn);
    v("SfxOn", SfxOn);
    v("MusicVolume", MusicVolume);
    v("SfxVolume", SfxVolume);
}

void SoundManager::operations(OperationTable& ops) {
    ops.add("StopBackGroundMusic", this, &SoundManager::StopBackGroundMusic);
    ops.add("PlayClickSound", this, &SoundManager::PlayClickSound);
}

void SoundManager::Awake() {
    // Without a profile both levels stay at 1, leaving the scene's own volumes unscaled.
    if (const PlayerStats* profile = PlayerStats::Instance)
        SetPlayerLevels(profile->VolumePercent(PlayerStats::musicVolumeKey) / 100.0f,
                        profile->VolumePercent(PlayerStats::soundVolumeKey) / 100.0f);
}

void SoundManager::SetPlayerLevels(float music, float sound) {
    _musicLevel = std::clamp(music, 0.0f, 1.0f);
    _soundLevel = std::clamp(sound, 0.0f, 1.0f);
    if (_backgroundMusic) _backgroundMusic->volume = MusicGain();
}

void SoundManager::PlayBackgroundMusic(AudioSource* Music) {
    // Checked before the stop, so a call while music is off leaves the current source as it was.
    if (!MusicOn) return;
    // The old source is destroyed here, so Music must not be the one already current. Passing null
    // just ends the music.
    if (_backgroundMusic) StopBackGroundMusic();
    _backgroundMusic = Music;
    if (!Music) return;
    // Whoever else destroys the music leaves no dangling pointer behind.
    _musicGone = Music->OnDestroyed.Subscribe([this] {
        _backgroundMusic = nullptr;
        _musicGone.reset();
    });
    Music->volume = MusicGain();
    Music->loop = true;
    Music->Play();
}

void SoundManager::StopBackGroundMusic() {
    if (!_backgroundMusic) return;
    // Dropped before the destroy, so the handler does not run for a removal made here.
    _musicGone.reset();
    _backgroundMusic->Stop();
    engine().Destroy(*_backgroundMusic);
    _backgroundMusic = nullptr;
}

AudioSource* SoundManager::playEffect(const std::string& clip, const glm::vec3& location, bool loop) {
    GameObject& object = engine().CreateGameObject("TempAudio");
    object.transform().setPosition(location);
    auto* source = object.AddComponent<AudioSource>();
    // Keeps the source from starting by itself; Play comes after the clip, volume and loop are
    // set.
    source->playOnAwake = false;
    source->clip = clip;
    source->volume = EffectGain();
    source->loop = loop;
    source->Play();
    return source;
}

AudioSource* SoundManager::PlaySound(const std::string& sfx, const glm::vec3& location, bool shouldDestroyAfterPlay) {
    if (!SfxOn) return nullptr;
    AudioSource* source = playEffect(sfx, location, false);
    // Owned by the source itself, so an effect destroyed earlier by someone else ends it.
    if (shouldDestroyAfterPlay) source->StartCoroutine(destroyAfter(source->gameObject(), source->length()));
    return source;
}

AudioSource* SoundManager::PlayLoop(const std::string& Sfx, const glm::vec3& Location) {
    if (!SfxOn) return nullptr;
    return playEffect(Sfx, Location, true);
}

// With effects off PlaySound returns null, which is ignored here.
void SoundManager::PlayClickSound() { PlaySound("click", glm::vec3(0.0f), true); }

}  // namespace dirtline
