#pragma once

namespace dirtline {

class ComponentRegistry;
class Engine;

// Every game component type, each folder's own, with the one execution-order table.
void registerGameTypes(ComponentRegistry& registry);
// The game types, the loaders of track pictures, sprites and models, and the car's content.
void registerGameComponents(Engine& engine);

}  // namespace dirtline
