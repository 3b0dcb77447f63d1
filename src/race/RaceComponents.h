#pragma once
// Registers the race components: the race manager, entrants, waypoints, kill volumes, speed tables.
namespace dirtline {

class ComponentRegistry;

void registerRaceComponents(ComponentRegistry& registry);

}  // namespace dirtline
