#pragma once
// What a car needs of the scene's input mapping: to be registered under its player number while
// its controls are on, and to have the held forward button kept back for the second a respawner
// takes. The input mapping implements it and names itself the scene's registry while it lives,
// so the vehicles never need the input folder's classes.
#include "vehicles/IActorInput.h"

namespace dirtline {

class IPlayerRegistry {
public:
    virtual ~IPlayerRegistry() = default;
    // The scene's registry (the input mapping created last, until it is destroyed), or null.
    static IPlayerRegistry* instance() { return _instance; }

    virtual void SetPlayer(int controllerId, IActorInput* player) = 0;
    virtual void DisablePlayer(int controllerId) = 0;
    // The car registered under the number, or null.
    virtual IActorInput* RegisteredPlayer(int controllerId) const = 0;
    // While false for `car`, its held forward button is not passed on; other cars drive on.
    virtual void SetCanPressButton(const IActorInput& car, bool can) = 0;

protected:
    // Set by the implementation when it becomes the scene's registry, cleared when it goes.
    static inline IPlayerRegistry* _instance = nullptr;
};

}  // namespace dirtline
