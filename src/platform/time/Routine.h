#pragma once
// Timed sequences as C++20 coroutines. A behaviour starts one with StartCoroutine; inside it,
//   co_await WaitSeconds{2};    resumes in the first frame whose game time is 2 s later or more
//   co_await NextFrame{};       resumes in the next frame, after the updates
//   co_await NextFixedStep{};   resumes after the next fixed step
// The Scheduler resumes them on the main thread; a sequence never resumes after its owner is
// destroyed, and one that throws is logged and ended.
#include "platform/time/Coroutine.h"
#include <exception>
#include <utility>

namespace dirtline {

class Scheduler;

enum class WaitKind { None, Seconds, Frame, FixedStep };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0.0;
        Scheduler* scheduler = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

double schedulerTime(const Scheduler* scheduler);

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitKind = WaitKind::Seconds;
        h.promise().resumeAt = schedulerTime(h.promise().scheduler) + seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitKind = WaitKind::FixedStep; }
    void await_resume() const noexcept {}
};

}  // namespace dirtline
