// The scene's SoundManager and a car's engine sound: one-shots that clean up after themselves,
// music that replaces music, the engine loop's pitch over speed, and the switches and warnings.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/BackgroundMusic.h"
#include "vehicles/SolidSoundBehaviour.h"
#include "vehicles/SoundManager.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

// Plays one-shots, background music and a car's engine loop through a SoundManager and reads the
// results off the AudioSource components. One-shots and engine loops live on root objects called
// TempAudio, which is why counting those shows what was left behind. The manager holds one current
// music source and scales music and effects by the player's levels. Sound components do their work
// once a frame runs, so the tests create the manager and set the fields first, then run a frame,
// then look for the sources.
class CarSoundTest : public VehicleScene {
protected:
    CarSoundTest() : VehicleScene("car-sound") {}

    SoundManager& soundManager(bool sfxOn = true, bool musicOn = true) {
        auto* m = engine->CreateGameObject("SoundManager").AddComponent<SoundManager>();
        m->SfxOn = sfxOn;
        m->MusicOn = musicOn;
        return *m;
    }
    // A floating car (no ground, no gravity) with the engine loop, so its speed is what we set.
    SolidController& noisyCar() {
        return solidCar({.position = {0, 5, 0}, .tune = [](BaseController& c) {
                             auto* sound = c.gameObject().AddComponent<SolidSoundBehaviour>();
                             sound->EngineSound = "engine";
                         }});
    }
    SolidSoundBehaviour& sound(SolidController& car) { return *car.gameObject().GetComponent<SolidSoundBehaviour>(); }
    // An object marked for destruction can still be among the roots, so it is left out of the
    // count. Each match adds 1, as the condition is a bool.
    int tempAudioCount() const {
        int n = 0;
        for (GameObject* o : engine->rootObjects()) n += o->name() == "TempAudio" && !o->markedForDestroy();
        return n;
    }
};

TEST_F(CarSoundTest, AOneShotIsATempAudioObjectAtItsPointDestroyedAfterItsClip) {
    SoundManager& sounds = soundManager();
    sounds.SfxVolume = 0.7f;
    engine->frame();
    AudioSource* beep = sounds.PlaySound("beep", {3, 4, 5}, true);  // 0.18 s: 9 frames
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->gameObject().name(), "TempAudio");
    EXPECT_EQ(beep->gameObject().transform().parent(), nullptr);
    EXPECT_EQ(beep->transform().position(), glm::vec3(3, 4, 5));
    EXPECT_FLOAT_EQ(beep->volume, 0.7f);
    EXPECT_TRUE(beep->isPlaying());
    // The last argument decides what happens after the clip: true destroys the object, false
    // leaves it in the scene, silent.
    AudioSource* kept = sounds.PlaySound("beep", {0, 0, 0}, false);
    // At 0.02 s a frame, 8 frames are 0.16 s, just short of the clip's 0.18 s, so both objects are
    // still there. Two more make 0.20 s: the first is gone and the kept one has stopped.
    engine->runFrames(8);
    EXPECT_EQ(tempAudioCount(), 2);
    engine->runFrames(2);
    EXPECT_EQ(tempAudioCount(), 1);
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_EQ(engine->Find("TempAudio")->GetComponent<AudioSource>(), kept);
}

TEST_F(CarSoundTest, NewMusicStopsAndDestroysTheOldBeforeItPlays) {
    SoundManager& sounds = soundManager();
    auto music = [&](const char* name) {
        auto* s = engine->CreateGameObject(name).AddComponent<AudioSource>();
        s->clip = "beep";
        // Keeps the source silent until the manager starts it; otherwise isPlaying would prove
        // nothing about PlayBackgroundMusic.
        s->playOnAwake = false;
        return s;
    };
    AudioSource* first = music("First");
    AudioSource* second = music("Second");
    engine->frame();
    sounds.PlayBackgroundMusic(first);
    // The helper never sets loop or volume, so both come from the manager.
    EXPECT_TRUE(first->isPlaying() && first->loop);
    EXPECT_FLOAT_EQ(first->volume, 0.3f);
    sounds.PlayBackgroundMusic(second);
    // The old tune must stop within the call itself, so that two never sound together; its
    // component is gone only after the next frame.
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(sounds.backgroundMusic(), second);
    engine->frame();
    // Only the AudioSource is destroyed. The object that carried it must survive, or Find would
    // return null here and the test would crash.
    EXPECT_EQ(engine->Find("First")->GetComponent<AudioSource>(), nullptr);
    EXPECT_NE(engine->Find("Second")->GetComponent<AudioSource>(), nullptr);

    // Music destroyed by someone else leaves nothing dangling behind.
    engine->Destroy(*second);
    engine->frame();
    EXPECT_EQ(sounds.backgroundMusic(), nullptr);
    // Goes through the same replacement path with no old music to stop, so a stale pointer to the
    // second source would show here.
    sounds.PlayBackgroundMusic(music("Third"));
    EXPECT_TRUE(sounds.backgroundMusic()->isPlaying());
}

TEST_F(CarSoundTest, BackgroundMusicPlaysItsClipFlatAndLoopingUnlessTheMusicIsOff) {
    SoundManager& sounds = soundManager();
    engine->CreateGameObject("Music").AddComponent<BackgroundMusic>()->SoundClip = "music";
    engine->frame();
    // The component makes its own AudioSource on the same object when the frame runs; the test
    // added none.
    AudioSource* music = engine->Find("Music")->GetComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(sounds.backgroundMusic(), music);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->spatialBlend, 0.0f);
    EXPECT_EQ(music->clip, "music");

    // With the music off a second tune stays silent and the first plays on.
    sounds.MusicOn = false;
    engine->CreateGameObject("Other").AddComponent<BackgroundMusic>()->SoundClip = "music";
    engine->frame();
    // The silent tune still gets its AudioSource. It is not handed over as the current music, so
    // switching the music off neither stops nor replaces what already plays.
    EXPECT_FALSE(engine->Find("Other")->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(sounds.backgroundMusic(), music);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(CarSoundTest, ThePlayersLevelsScaleTheMixAndReachThePlayingMusicAtOnce) {
    SoundManager& sounds = soundManager();
    sounds.MusicVolume = 0.4f;
    sounds.SfxVolume = 0.8f;
    engine->CreateGameObject("Music").AddComponent<BackgroundMusic>()->SoundClip = "music";
    engine->frame();
    AudioSource* music = sounds.backgroundMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);

    // The music level comes first, then the effects level. They multiply the mix: 0.4 × 0.5 = 0.2
    // for the music, already playing and changed without a frame, and 0.8 × 0.25 = 0.2 for a new
    // one-shot.
    sounds.SetPlayerLevels(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
    EXPECT_FLOAT_EQ(sounds.PlaySound("beep", {}, true)->volume, 0.2f);
    SolidController& car = noisyCar();
    engine->frame();
    ASSERT_NE(sound(car).engineSound(), nullptr);
    // The engine loop takes the effects level but not SfxVolume: its own EngineVolume stands in
    // for that, so the 0.8 set above does not appear here.
    EXPECT_FLOAT_EQ(sound(car).engineSound()->volume, sound(car).EngineVolume * 0.25f);

    sounds.SetPlayerLevels(2.0f, -1.0f);  // out of range: clamped
    // The music level 2 is held to 1, which gives 0.4 × 1, and the effects level -1 to 0. A level
    // of 0 still yields a playing source at volume 0, whereas SfxOn = false makes PlaySound return
    // null.
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_FLOAT_EQ(sounds.PlaySound("beep", {}, true)->volume, 0.0f);
}

TEST_F(CarSoundTest, TheEnginePitchRisesWithSpeedFromItsStartPitchToTheCap) {
    soundManager();
    SolidController& car = noisyCar();
    Rigidbody& body = car.rigidbody();
    engine->frame();
    AudioSource* loop = sound(car).engineSound();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying() && loop->loop);
    EXPECT_FLOAT_EQ(loop->volume, 0.5f);
    EXPECT_EQ(loop->gameObject().name(), "TempAudio");
    // Speed 8 gives 0.8, raised to the floor of 1; 20 gives 2 and 42 gives 4.2, both untouched; 60
    // gives 6, cut to the cap of 5.5.
    struct Case {
        float speed, pitch;
    };
    // min(5.5, max(1, 1 × speed × 0.1)); the air drag takes 0.4 % off the speed in the frame.
    for (Case c : {Case{0, 1}, Case{8, 1}, Case{20, 2}, Case{42, 4.2f}, Case{60, 5.5f}, Case{90, 5.5f}}) {
        body.setVelocity({0, 0, c.speed});
        engine->frame();
        // The margin of 0.5 % leaves room for the drag: 42 drops to about 41.83, a pitch of 4.183,
        // and 4.2 allows 0.021 either way.
        EXPECT_NEAR(loop->pitch, c.pitch, c.pitch * 0.005f) << "speed " << c.speed;
    }
    // The loop is its own object, placed where the car started, and it goes with the car.
    EXPECT_EQ(loop->transform().position(), glm::vec3(0, 5, 0));
    engine->Destroy(car.gameObject());
    engine->frame();
    EXPECT_EQ(tempAudioCount(), 0);
}

TEST_F(CarSoundTest, WithEffectsOffACarHasNoEngineSoundAndDrivesOnQuietly) {
    soundManager(false);
    SolidController& car = noisyCar();
    engine->frame();
    EXPECT_EQ(sound(car).engineSound(), nullptr);
    car.rigidbody().setVelocity({0, 0, 30});
    // The car moves for several frames without a loop, so the pitch update has to cope with a null
    // engine sound.
    engine->runFrames(5);
    EXPECT_EQ(tempAudioCount(), 0);
    EXPECT_TRUE(engine->FindObjectsOfType<AudioSource>().empty());
    EXPECT_EQ(engine->FindObjectOfType<SoundManager>()->PlaySound("beep", {}, true), nullptr);
    // Effects switched off are a setting and not a mistake, so nothing may be logged, unlike with
    // a missing manager.
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(CarSoundTest, MissingManagersAreOneWarningEachAndTheSceneGoesOn) {
    noisyCar();
    engine->CreateGameObject("Music").AddComponent<BackgroundMusic>()->SoundClip = "music";
    engine->runFrames(3);
    std::vector<std::string> warnings;
    // An entry of another level gets a prefix, so it fails the comparison below and shows up in
    // its output.
    for (const LogEntry& e : Log::entries()) warnings.push_back((e.level == LogLevel::Warning ? "" : "not a warning: ") + e.text);
    // Sorting keeps the test independent of which component starts first. The expected list must
    // therefore stay in alphabetical order.
    std::sort(warnings.begin(), warnings.end());
    // Three frames have run, so a warning repeated every frame would make this list longer than
    // two.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "BackgroundMusic need a SoundManager gameObject in the scene to play music. Please add one.",
                            "Missing SoundManager Object in scene. Please add one."}));
    EXPECT_EQ(tempAudioCount(), 0);
}

}  // namespace
}  // namespace dirtline::test
