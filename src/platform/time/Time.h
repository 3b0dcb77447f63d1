#pragma once
// The virtual game clock. Each frame advances it by the frame time: measured with a window,
// exactly 1 / targetFrameRate headless, so a headless run is deterministic.
//
// A paused frame leaves game time where it is: it runs no fixed step and no timed sequence, and
// updates only the behaviours that run while paused (the pause screen). Pausing and resuming take
// effect at the next frame's start, so a race paused for any number of frames goes on exactly as
// it would have without the pause.
#include <cstdint>

namespace dirtline {

class Time {
public:
    static constexpr double defaultFixedDeltaTime = 0.02;

    double time = 0.0;           // game time at the start of this frame's update
    double fixedTime = 0.0;      // game time of the last fixed step
    double frameDeltaTime = 0.0; // duration of this frame
    double fixedDeltaTime = defaultFixedDeltaTime;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    int targetFrameRate = 60;
    bool vSync = true;
    bool inFixedStep = false;
    bool paused = false;         // asked for; the next frame on runs paused
    // Every frame advances game time by headlessFrameTime(), with a window too: a run that must
    // replay step for step (a recorded lap) is then the same on every machine, only slower where
    // the machine cannot keep the frame rate.
    bool lockstep = false;
    bool framePaused = false;    // this frame runs paused
    double unscaledTime = 0.0;   // the sum of all frame times, paused frames included
    double unscaledDeltaTime = 0.0;

    // The frame time, or the fixed step while fixed updates run.
    float deltaTime() const { return static_cast<float>(inFixedStep ? fixedDeltaTime : frameDeltaTime); }
    double headlessFrameTime() const { return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60); }
};

}  // namespace dirtline
