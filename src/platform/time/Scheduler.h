#pragma once
// Keeps the running timed sequences with their owners and resumes the ones whose wait is over.
#include <cstdint>
#include <vector>

#include "platform/time/Routine.h"

namespace dirtline {

class Behaviour;

class Scheduler {
public:
    explicit Scheduler(const double* gameTime) : _gameTime(gameTime) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    double now() const { return *_gameTime; }
    void start(Behaviour* owner, Routine routine);
    void stopOwner(const Behaviour* owner);
    // Resumes sequences waiting for seconds or the next frame (after the updates of a frame).
    void resumeFrame();
    // Resumes sequences waiting for a fixed step (after each fixed step).
    void resumeFixedStep();
    std::size_t running() const;

private:
    struct Entry {
        Behaviour* owner;
        Routine::Handle handle;
        std::uint64_t armedPass;  // the pass during which it last suspended
        bool cancelled = false;   // stopped while it was running: destroyed once it suspends
    };
    void resume(Entry& entry);
    void resumeWhere(bool fixedStep);
    void compact();

    const double* _gameTime;
    std::vector<Entry> _entries;
    std::uint64_t _pass = 0;
    std::vector<Routine::Handle> _executing;
};

}  // namespace dirtline
