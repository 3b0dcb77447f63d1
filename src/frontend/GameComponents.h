#pragma once

namespace dirtline {

class Engine;

// Registers every game component type with its place in the execution order.
void registerGameComponents(Engine& engine);

}  // namespace dirtline
