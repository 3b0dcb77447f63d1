#pragma once
// The window's event pump hands every SDL event to deliverSdlEvent, which passes it on to the
// engine's devices: keys to Input (and the editing keys and typed text to the UI system), the
// mouse to Input and to the UI as pointer -1, each finger to the UI as its own pointer, game
// controllers to Input. Positions become screen pixels from the bottom-left corner: window
// coordinates are scaled to the engine's screen size (the drawable, on high-DPI screens too) and
// flipped. Only the engine's platform layer includes SDL.
#include <SDL.h>

namespace dirtline {

class Engine;

void deliverSdlEvent(Engine& engine, const SDL_Event& event);

}  // namespace dirtline
