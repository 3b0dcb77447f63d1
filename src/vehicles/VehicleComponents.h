#pragma once
// Registers the vehicle, race-track and AI driver components with their execution orders.
namespace dirtline {

class ComponentRegistry;

void registerVehicleComponents(ComponentRegistry& registry);

}  // namespace dirtline
