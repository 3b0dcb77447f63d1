/*
 * Adds the listener and source component types to the registry the caller supplies, keeping no
 * state itself.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioListener>();
    registry.add<AudioSource>();
}

}  // namespace dirtline
