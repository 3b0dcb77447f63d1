#pragma once

namespace dirtline {

class Engine;

// Registers the engine's own component types and adds its built-in systems (UI, animation).
void installEngineParts(Engine& engine);

}  // namespace dirtline
