#pragma once

#include <memory>

namespace dirtline {

class Engine;
class Renderer;
class Window;

// Registers the engine's own component types and adds its built-in systems (UI, animation).
void installEngineParts(Engine& engine);

// The drawing of a window: the renderer with the UI painted over it. Every GL object the game makes
// belongs to the two, so a new pair is all a new GL context (after one was lost) needs.
std::unique_ptr<Renderer> makeRenderer(Engine& engine, Window& window);

}  // namespace dirtline
