// Audio sources on the silent backend: their playing state, time and clip length run on game
// time exactly as they would with a device, clips load from data/sounds/ once, and the listener's
// view of a source (gain with distance, direction) follows the camera.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/app/Engine.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace dirtline::test {
namespace {

// Builds a fresh engine for each test and checks audio sources by stepping frames and reading back
// what they report. The source() helper adds a source to a new object; most tests then start it
// with Play(), advance the clock with frame() or runFrames(), and compare isPlaying() and time()
// with figures worked out from the clip's length. Gain and direction are read through
// voiceState(), after followListener() has taken up the listener's place. The log outlives a
// single test, so it is emptied before the engine is made and the tests can count its entries
// exactly.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        Log::clear();
        EngineConfig config;
        config.persistentDataPath = freshFolder("audio");
        engine = std::make_unique<Engine>(config);
        // Each frame is then 0.02 s of game time, which the frame counts in the tests rely on.
        engine->time().targetFrameRate = 50;
    }
    Audio& audio() { return *engine->system<Audio>(); }

    AudioSource& source(const std::string& clip, bool loop = false, float pitch = 1.0f) {
        auto* s = engine->CreateGameObject("Source").AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->pitch = pitch;
        // Leaves Play() as the only thing that starts the source; otherwise it would begin by
        // itself in the first frame.
        s->playOnAwake = false;
        return *s;
    }

    std::unique_ptr<Engine> engine;
};

// "beep" is 3969 samples at 22050 Hz: 0.18 s, 10.8 frames of 1/60 s at pitch 1.
TEST_F(AudioSourceTest, ANonLoopingSourceStopsOnceItsClipHasRunOutInGameTime) {
    engine->time().targetFrameRate = 60;
    struct Case {
        float pitch;
        int framesPlaying;  // frames after Play that still report playing
    };
    for (Case c : {Case{1.0f, 10}, Case{2.0f, 5}, Case{0.5f, 21}}) {
        AudioSource& s = source("beep", false, c.pitch);
        EXPECT_FLOAT_EQ(s.length(), 3969.0f / 22050.0f);
        s.Play();
        int frames = 0;
        // The limit of 100 frames ends the loop if a source never stops, so the test fails instead
        // of hanging.
        while (s.isPlaying() && frames < 100) {
            engine->frame();
            ++frames;
        }
        // The last frame counted is the one in which the source stopped, hence the minus one. At
        // pitch 2 the clip lasts 5.4 frames: it still plays after 5 and has stopped after 6.
        EXPECT_EQ(frames - 1, c.framesPlaying) << "pitch " << c.pitch;
        // Running out also rewinds the source.
        EXPECT_EQ(s.time(), 0.0f);
    }
    EXPECT_FALSE(audio().deviceOpen());
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(AudioSourceTest, ALoopingSourceWrapsRoundItsClipAndStopOrDisableEndsIt) {
    AudioSource& s = source("beep", true);
    s.Play();
    engine->runFrames(10);  // 0.2 s into a 0.18 s clip
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2f - 0.18f, 1e-4f);
    s.Play();  // again: from the start
    EXPECT_EQ(s.time(), 0.0f);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    // Stop() has just ended playback, so the source must be started again for the disabling to
    // have something to end.
    s.Play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
}

// The clip and the flag are both set after AddComponent, so the automatic start has to wait for
// the first frame to see them.
TEST_F(AudioSourceTest, PlayOnAwakeStartsBeforeTheFirstFrameUnlessSwitchedOffRightAfterAdding) {
    auto* awake = engine->CreateGameObject("A").AddComponent<AudioSource>();
    awake->clip = "beep";
    auto* quiet = engine->CreateGameObject("B").AddComponent<AudioSource>();
    quiet->clip = "beep";
    quiet->playOnAwake = false;
    engine->frame();
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, ClipsAreLoadedOnceAndAnUnknownOneIsOneErrorAndSilence) {
    std::shared_ptr<const AudioClip> engineLoop = audio().clip("engine");
    ASSERT_NE(engineLoop, nullptr);
    // Equal pointers show that the second request got the clip already loaded, not a second copy.
    EXPECT_EQ(engineLoop, audio().clip("engine"));
    EXPECT_EQ(engineLoop->channels, 1);
    EXPECT_EQ(engineLoop->sampleRate, 22050);

    AudioSource& missing = source("no_such_sound");
    missing.Play();
    missing.Play();
    EXPECT_FALSE(missing.isPlaying());
    EXPECT_EQ(missing.length(), 0.0f);
    // Two Play() calls and a length() query all need the missing clip, yet the failure is logged a
    // single time.
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_NE(Log::entries()[0].text.find("sound 'no_such_sound' cannot be loaded"), std::string::npos);
    EXPECT_NE(Log::entries()[0].text.find("no_such_sound.wav"), std::string::npos);
}

TEST_F(AudioSourceTest, RolloffFallsWithDistanceBetweenMinAndMax) {
    AudioSource& s = source("beep");
    s.minDistance = 2.0f;
    s.maxDistance = 20.0f;
    struct Case {
        AudioSource::AudioRolloffMode mode;
        float distance, expected;
    };
    using M = AudioSource::AudioRolloffMode;
    // Logarithmic is minDistance / distance with the distance held between the two limits: 2 / 4 =
    // 0.5, and 100 counts as 20, giving 2 / 20 = 0.1 rather than silence. Linear falls to zero at
    // maxDistance: (20 - 11) / (20 - 2) = 0.5.
    for (Case c : {Case{M::Logarithmic, 0.5f, 1.0f}, Case{M::Logarithmic, 4.0f, 0.5f}, Case{M::Logarithmic, 100.0f, 0.1f},
                   Case{M::Linear, 1.0f, 1.0f}, Case{M::Linear, 11.0f, 0.5f}, Case{M::Linear, 30.0f, 0.0f}}) {
        s.rolloffMode = c.mode;
        EXPECT_NEAR(s.attenuation(c.distance), c.expected, 1e-6f) << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, TheListenerIsTheEnabledCameraAndOnlyThreeDSourcesFadeAndPan) {
    GameObject& cam = engine->CreateGameObject("Camera");
    cam.AddComponent<Camera>();
    cam.transform().setPosition({10, 0, 0});
    cam.transform().localRotation = eulerDegrees({0, 90, 0});  // looking along +x: +z is on its left
    AudioSource& flat = source("engine");
    AudioSource& placed = source("engine");
    placed.spatialBlend = 1.0f;
    placed.minDistance = 1.0f;
    for (AudioSource* s : {&flat, &placed}) {
        s->transform().setPosition({10, 0, 4});
        s->volume = 0.8f;
        s->Play();
    }
    // No frame is run in this test, so the listener has to be moved by hand before any voice state
    // is read.
    audio().followListener();
    EXPECT_EQ(audio().listenerPosition(), glm::vec3(10, 0, 0));

    VoiceState f = audio().voiceState(flat), p = audio().voiceState(placed);
    EXPECT_TRUE(f.playing && f.loop == false);
    EXPECT_FLOAT_EQ(f.gain, 0.8f);
    EXPECT_EQ(f.direction, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(p.gain, 0.8f / 4.0f);  // 4 away, logarithmic from 1
    // Direction is in the listener's own axes: the source lies along the world's +z, which is the
    // camera's left, so x is -1.
    EXPECT_NEAR(p.direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-5f);

    // An AudioListener takes over from the camera.
    GameObject& ears = engine->CreateGameObject("Ears");
    ears.AddComponent<AudioListener>();
    ears.transform().setPosition({10, 0, 5});
    audio().followListener();
    // The new listener is 1 unit from the source, which equals minDistance, so the full volume of
    // 0.8 is back. Measured from the camera it would still be 0.2.
    EXPECT_FLOAT_EQ(audio().voiceState(placed).gain, 0.8f);
}

}  // namespace
}  // namespace dirtline::test
