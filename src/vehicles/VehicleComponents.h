#pragma once
// Registers the vehicle components: controllers, wheels, boost, effects and sounds.
namespace dirtline {

class ComponentRegistry;

void registerVehicleComponents(ComponentRegistry& registry);

}  // namespace dirtline
