// One frame, in this order:
//   1. input: the systems read devices and deliver UI pointer events;
//   2. fixed steps while the accumulated game time allows (0.02 s each): fixed updates, the
//      physics step and its trigger and collision events (a system), then the timed sequences
//      waiting for a fixed step;
//   3. updates, then the timed sequences whose wait is over, then animators and tweens (systems);
//   4. late updates;
//   5. drawing (skipped headless);
//   6. end of frame: destroy what was marked, then a requested scene load replaces the scene.
// Starts run at the boundary before phases 2 (each step) and 3, so a behaviour created during a
// frame starts before its first fixed update or update. Game time only moves forward by whole
// frame times, which is what makes headless runs repeatable. A paused frame (Time::paused at its
// start) keeps game time still: input, the updates of behaviours that run while paused, the
// systems (which see a frame time of 0), drawing and the end of frame; nothing else.
#include <bit>

#include "platform/app/Engine.h"
#include "platform/scene/SceneManager.h"

namespace dirtline {

// Calls the behaviours whose class implements the phase (an EngineCalls bit of the frame loop).
template <class F>
void Engine::forEachBehaviour(unsigned phase, std::string_view operation, F&& call) {
    mergeIncoming();
    const std::vector<Behaviour*>& list = _callLists[std::countr_zero(phase)];
    std::size_t count = list.size();  // behaviours created meanwhile wait in _incoming
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (!b || b->_destroyed || !b->_started || b->gameObject()._markedForDestroy || !b->isActiveAndEnabled())
            continue;
        invoke(*b, operation, [&] { call(*b); });
    }
}

void Engine::frame() { frame(_time.headlessFrameTime()); }

void Engine::frame(double frameTime) {
    ++_time.frameCount;
    _time.unscaledDeltaTime = frameTime;
    _time.unscaledTime += frameTime;
    _time.framePaused = _time.paused;
    if (_time.framePaused) {
        pausedFrame();
        return;
    }
    if (_time.lockstep) frameTime = _time.headlessFrameTime();
    _time.frameDeltaTime = frameTime;
    _time.time += frameTime;

    for (const auto& s : _systems) s->onInput();

    // A tolerance far below one step keeps 31 or 60 frames from drifting a step over a long run.
    while (_time.fixedTime + _time.fixedDeltaTime <= _time.time + 1e-9) {
        _time.fixedTime += _time.fixedDeltaTime;
        fixedStep();
    }

    runStarts();
    forEachBehaviour(EngineCalls::update, "Update", [](Behaviour& b) { b.Update(); });
    _scheduler.resumeFrame();
    for (const auto& s : _systems) s->onAfterUpdate();
    forEachBehaviour(EngineCalls::lateUpdate, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
    if (!_config.headless)
        for (const auto& s : _systems) s->onDraw();
    endOfFrame();
}

void Engine::pausedFrame() {
    _time.frameDeltaTime = 0.0;
    for (const auto& s : _systems) s->onInput();
    runStarts();
    forEachBehaviour(EngineCalls::update, "Update", [](Behaviour& b) {
        if (b.runsWhilePaused) b.Update();
    });
    for (const auto& s : _systems) s->onAfterUpdate();
    if (!_config.headless)
        for (const auto& s : _systems) s->onDraw();
    endOfFrame();
}

void Engine::fixedStep() {
    _time.inFixedStep = true;
    ++_time.fixedStepCount;
    runStarts();
    forEachBehaviour(EngineCalls::fixedUpdate, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    for (const auto& s : _systems) s->onFixedStep();
    _scheduler.resumeFixedStep();
    _time.inFixedStep = false;
}

void Engine::endOfFrame() {
    destroyMarked();
    _scenes->performPendingLoad();
}

void Engine::runFrames(int count) {
    for (int i = 0; i < count && !_quitRequested; ++i) frame();
}

void Engine::runSeconds(double seconds) {
    // Counted in frame time, so that a paused game still gets through its seconds.
    double end = _time.unscaledTime + seconds - 1e-9;
    while (_time.unscaledTime < end && !_quitRequested) frame();
}

}  // namespace dirtline
