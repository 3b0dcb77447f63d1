/*
 * Adds the race driver, the menu car spawner and the menu car driver to the given registry.
 */
#include "ai/AiComponents.h"

#include "ai/AIMenuCars.h"
#include "ai/MenuCarManager.h"
#include "ai/VehicleAI.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerAiComponents(ComponentRegistry& r) {
    r.add<VehicleAI>();
    r.add<MenuCarManager>();
    r.add<AIMenuCars>();
}

}  // namespace dirtline
