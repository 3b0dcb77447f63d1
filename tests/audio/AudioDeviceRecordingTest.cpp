// The real sound path: a car's engine loop played through OpenAL into its wave writer while the
// car idles and then runs at speed (set on its body: what is heard here is the sound, not the
// driving), recorded in real time. The recording must hold the engine, at
// its crank note (55 Hz) while idling and clearly higher once the car is fast.
//
// OpenAL reads its configuration once per process, at the first device it opens; every other test
// runs headless and never opens one, so this test's settings are the ones it reads.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "vehicles/BackgroundMusic.h"
#include "vehicles/SolidSoundBehaviour.h"
#include "vehicles/SoundManager.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

// One file per suite: ctest may run the suites' processes side by side.
std::filesystem::path recording(const char* file = "race.wav") {
    return std::filesystem::path(DIRTLINE_TEST_SCRATCH_DIR) / "audio-device" / file;
}

void recordInto(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    const std::filesystem::path conf = file.parent_path() / (file.stem().string() + ".conf");
    std::ofstream(conf) << "[general]\nchannels = mono\nfrequency = 22050\n[wave]\nfile = " << file.string() << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("DIRTLINE_AUDIO_DEVICE", "1", 1);
}

void stopRecording() {
    unsetenv("DIRTLINE_AUDIO_DEVICE");
    setenv("ALSOFT_DRIVERS", "null", 1);
}

// The strongest frequency from 20 to 600 Hz in the half second from `start`, by a plain DFT.
double dominantFrequency(const AudioClip& clip, double start) {
    const auto first = static_cast<std::size_t>(start * clip.sampleRate);
    const auto count = static_cast<std::size_t>(0.5 * clip.sampleRate);
    double best = 0, bestHz = 0;
    for (double hz = 20; hz <= 600; hz += 1) {
        double re = 0, im = 0;
        const double w = 2 * 3.14159265358979 * hz / clip.sampleRate;
        for (std::size_t i = 0; i < count && first + i < clip.frames(); ++i) {
            const double s = clip.samples[(first + i) * static_cast<std::size_t>(clip.channels)];
            re += s * std::cos(w * static_cast<double>(i));
            im += s * std::sin(w * static_cast<double>(i));
        }
        if (re * re + im * im > best) best = re * re + im * im, bestHz = hz;
    }
    return bestHz;
}

double rms(const AudioClip& clip, double start, double seconds) {
    const auto first = static_cast<std::size_t>(start * clip.sampleRate);
    const auto count = static_cast<std::size_t>(seconds * clip.sampleRate);
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = clip.samples[std::min(clip.samples.size() - 1, (first + i) * static_cast<std::size_t>(clip.channels))] / 32768.0;
        sum += s * s;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

class AudioDeviceRecordingTest : public VehicleScene {
public:
    static void SetUpTestSuite() { recordInto(recording()); }
    static void TearDownTestSuite() { stopRecording(); }

protected:
    AudioDeviceRecordingTest() : VehicleScene("audio-device") {}
};

TEST_F(AudioDeviceRecordingTest, TheEngineIsHeardAndItsPitchRisesWithSpeed) {
    ASSERT_TRUE(engine->system<Audio>()->deviceOpen());
    engine->CreateGameObject("SoundManager").AddComponent<SoundManager>();
    SolidController& car = solidCar({.position = {0, 5, 0}, .tune = [](BaseController& c) {
        c.gameObject().AddComponent<SolidSoundBehaviour>()->EngineSound = "engine";
    }});
    engine->runFrames(75);  // 1.5 s idling, held to the wall clock
    for (int i = 0; i < 100; ++i) {  // 2 s at 40 units a second
        car.rigidbody().setVelocity({0, 0, 40});
        engine->frame();
    }
    const float speed = car.Speed();
    engine.reset();  // closes the device: the writer completes the file

    std::string error;
    std::shared_ptr<AudioClip> wav = AudioClip::load(recording(), "race", error);
    ASSERT_NE(wav, nullptr) << error;
    const double seconds = wav->length();
    ASSERT_GT(seconds, 3.0);
    const double idle = dominantFrequency(*wav, 0.6);
    const double fast = dominantFrequency(*wav, seconds - 0.7);
    std::printf("recorded %.2f s; rms idle %.3f, fast %.3f; dominant %.0f Hz idling, %.0f Hz at speed %.0f\n", seconds,
                rms(*wav, 0.6, 0.5), rms(*wav, seconds - 0.7, 0.5), idle, fast, speed);
    EXPECT_GT(rms(*wav, 0.6, 0.5), 0.02);
    EXPECT_NEAR(idle, 55.0, 3.0);
    // The pitch is min(5.5, speed × 0.1): the crank note moves up with it.
    const double expected = 55.0 * std::min(5.5, std::max(1.0, speed * 0.1));
    EXPECT_NEAR(fast, expected, expected * 0.05);
    EXPECT_GT(fast, 2.5 * idle);
}

class MusicLevelRecordingTest : public VehicleScene {
public:
    static void SetUpTestSuite() { recordInto(recording("music.wav")); }
    static void TearDownTestSuite() { stopRecording(); }

protected:
    MusicLevelRecordingTest() : VehicleScene("audio-music") {}
};

// The player's music level, changed while the music plays, is heard at once: half the level,
// half the loudness. A steady loop stands in for the music so that its loudness is flat.
TEST_F(MusicLevelRecordingTest, HalfTheMusicLevelHalvesTheRecordedLoudnessAtOnce) {
    ASSERT_TRUE(engine->system<Audio>()->deviceOpen());
    SoundManager& sounds = *engine->CreateGameObject("SoundManager").AddComponent<SoundManager>();
    sounds.MusicVolume = 0.5f;
    engine->CreateGameObject("Music").AddComponent<BackgroundMusic>()->SoundClip = "engine";
    engine->runFrames(75);
    sounds.SetPlayerLevels(0.5f, 1.0f);
    engine->runFrames(75);
    engine.reset();

    std::string error;
    std::shared_ptr<AudioClip> wav = AudioClip::load(recording("music.wav"), "music", error);
    ASSERT_NE(wav, nullptr) << error;
    const double seconds = wav->length();
    ASSERT_GT(seconds, 2.5);
    const double full = rms(*wav, 0.4, 0.8), half = rms(*wav, seconds - 1.0, 0.8);
    std::printf("recorded %.2f s; rms %.4f at the full level, %.4f at half\n", seconds, full, half);
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(half / full, 0.5, 0.05);
}

}  // namespace
}  // namespace dirtline::test
