/*
 * Runs coroutines in passes: start takes a new sequence to its first wait at once, and later
 * passes resume the entries whose wait is over. The awaited objects write the kind of wait and the
 * due time into the promise, where resumeWhere reads them. An ended or stopped sequence leaves an
 * entry with an empty handle, erased at the end of a pass, so positions hold while sequences run.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/app/Engine.h"

namespace dirtline {

double schedulerTime(const Scheduler* scheduler) { return scheduler ? scheduler->now() : 0.0; }

Scheduler::~Scheduler() {
    for (Entry& e : _entries)
        if (e.handle) e.handle.destroy();
}

void Scheduler::start(Behaviour* owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    // Must precede the first resume: WaitSeconds reads the clock through this pointer.
    handle.promise().scheduler = this;
    _entries.push_back({owner, handle, _pass});
    resume(_entries.back());
}

void Scheduler::resume(Entry& entryRef) {
    // Resuming may start further sequences and grow _entries, so work on a copy of the handle.
    Routine::Handle handle = entryRef.handle;
    Behaviour* owner = entryRef.owner;
    // The position survives a reallocation of _entries during the resume; the reference does not.
    std::size_t index = static_cast<std::size_t>(&entryRef - _entries.data());
    handle.promise().waitKind = WaitKind::None;
    _executing.push_back(handle);
    handle.resume();
    _executing.pop_back();
    Entry& entry = _entries[index];
    entry.armedPass = _pass;
    // Tested first because the owner may be gone by now; an error from a stopped sequence is
    // dropped.
    if (entry.cancelled) {
        handle.destroy();
        entry.handle = {};
    } else if (handle.promise().error) {
        try {
            std::rethrow_exception(handle.promise().error);
        } catch (const std::exception& e) {
            if (owner) owner->engine().logCallError(*owner, "timed sequence", e.what());
        } catch (...) {
            if (owner) owner->engine().logCallError(*owner, "timed sequence", "unknown exception");
        }
        // The promise holds the exception, so the frame goes only after logging.
        handle.destroy();
        entry.handle = {};
    } else if (handle.done()) {
        handle.destroy();
        entry.handle = {};
    }
}

void Scheduler::stopOwner(const Behaviour* owner) {
    for (Entry& e : _entries)
        if (e.owner == owner && e.handle) {
            // A coroutine may be destroyed only while suspended, so one that is executing is just
            // marked.
            if (std::find(_executing.begin(), _executing.end(), e.handle) != _executing.end()) {
                e.cancelled = true;
            } else {
                e.handle.destroy();
                e.handle = {};
            }
        }
}

void Scheduler::resumeWhere(bool fixedStep) {
    ++_pass;
    // Sequences started during this pass lie beyond count and wait for a later one.
    std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (!e.handle || e.cancelled || e.armedPass == _pass) continue;
        const Routine::promise_type& p = e.handle.promise();
        bool due = fixedStep ? p.waitKind == WaitKind::FixedStep
                             : p.waitKind == WaitKind::Frame ||
                                   (p.waitKind == WaitKind::Seconds && now() + 1e-6 >= p.resumeAt);
        if (due) resume(e);
    }
    compact();
}

void Scheduler::resumeFrame() { resumeWhere(false); }
void Scheduler::resumeFixedStep() { resumeWhere(true); }

void Scheduler::compact() {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.handle; }),
                   _entries.end());
}

std::size_t Scheduler::running() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return bool(e.handle); }));
}

}  // namespace dirtline
