#pragma once
// The scene's sound switchboard: the background music and every sound effect go through it, so
// the music and effects switches and volumes hold for the whole scene. Effects play from new
// objects named "TempAudio" at the asked-for point, never attached to whoever asked; a one-shot is
// destroyed once its clip has run out, a loop lives until someone destroys it.
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class AudioSource;

class SoundManager : public Behaviour {
    DIRTLINE_COMPONENT(SoundManager)
public:
    bool MusicOn = true;
    bool SfxOn = true;
    float MusicVolume = 0.3f;
    float SfxVolume = 1.0f;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;
    // Takes the player's music and sound levels from the profile, when there is one.
    void Awake() override;

    // The player's levels (0..1), scaling MusicVolume and SfxVolume: the music playing takes the
    // new level at once, effects from their next start.
    void SetPlayerLevels(float music, float sound);
    float MusicGain() const { return MusicVolume * _musicLevel; }
    float EffectGain() const { return SfxVolume * _soundLevel; }
    float SoundLevel() const { return _soundLevel; }

    // Replaces the current music (stopped and destroyed first) with `Music`, looping; nothing
    // when the music is off.
    virtual void PlayBackgroundMusic(AudioSource* Music);
    virtual void StopBackGroundMusic();
    // A one-shot effect; null when effects are off.
    virtual AudioSource* PlaySound(const std::string& sfx, const glm::vec3& location, bool shouldDestroyAfterPlay);
    // A looping effect that is never destroyed by this manager; null when effects are off.
    virtual AudioSource* PlayLoop(const std::string& Sfx, const glm::vec3& Location);

    AudioSource* backgroundMusic() const { return _backgroundMusic; }

private:
    // For UI buttons: a click at the origin.
    void PlayClickSound();
    AudioSource* playEffect(const std::string& clip, const glm::vec3& location, bool loop);

    float _musicLevel = 1.0f;
    float _soundLevel = 1.0f;
    AudioSource* _backgroundMusic = nullptr;
    Event<>::Subscription _musicGone;
};

}  // namespace dirtline
