#pragma once
// The class-wide instance of the profile objects: the first object of its kind becomes the
// instance and survives scene loads; one created later (the boot scene loaded again) destroys its
// own object at once and takes no further part.
#include "platform/app/Engine.h"

namespace dirtline {

// Called from Awake; returns whether `self` is the live instance.
template <class T>
bool claimInstance(T& self, T*& instance) {
    if (instance && instance != &self) {
        self.engine().Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    self.engine().DontDestroyOnLoad(self.gameObject());
    return true;
}

// Called from OnDestroy, so that an application shutting down (or a test) leaves no dangling instance.
template <class T>
void releaseInstance(T& self, T*& instance) {
    if (instance == &self) instance = nullptr;
}

}  // namespace dirtline
