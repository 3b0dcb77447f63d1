#pragma once
// The layers a car's ground and wheel rays may hit: every layer but the cars' ("Actors") and
// "Ghost", whose see-through cars nothing touches. A car whose wheels found another car's roof
// drove it along as its road, and the two crawled on locked together for a minute or more.
#include <cstdint>

#include "platform/app/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

inline std::uint32_t carRayMask(const GameObject& car) {
    std::uint32_t mask = AllLayers;
    for (const char* layer : {"Actors", "Ghost"})
        if (const int index = car.engine().layers().NameToLayer(layer); index >= 0) mask &= ~layerBit(index);
    return mask;
}

}  // namespace dirtline
