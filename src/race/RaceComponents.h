#pragma once
// Registers the race components the vehicle registration does not (it already holds RaceManager,
// Waypoints and DeathGround).
namespace dirtline {

class ComponentRegistry;

void registerRaceComponents(ComponentRegistry& registry);

}  // namespace dirtline
