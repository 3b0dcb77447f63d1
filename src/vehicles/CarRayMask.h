#pragma once
// The layers a car's ground and wheel rays may hit: every layer but "Ghost", whose see-through
// cars nothing touches; a car on the ghost layer itself sees neither ghosts nor the race's cars.
#include <cstdint>

#include "platform/app/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

inline std::uint32_t carRayMask(const GameObject& car) {
    const int ghost = car.engine().layers().NameToLayer("Ghost");
    if (ghost < 0) return AllLayers;
    std::uint32_t mask = AllLayers & ~(1u << ghost);
    const int actors = car.engine().layers().NameToLayer("Actors");
    if (car.layer() == ghost && actors >= 0) mask &= ~(1u << actors);
    return mask;
}

}  // namespace dirtline
