/*
 * Forwards an SDL event to the engine's SdlInputState; without one, the event is dropped.
 */
#include "platform/input/SdlEvents.h"

#include "platform/input/SdlInputState.h"

namespace dirtline {

void deliverSdlEvent(Engine& engine, const SDL_Event& event) {
    if (SdlInputState* state = engine.system<SdlInputState>()) state->deliver(event);
}

}  // namespace dirtline
