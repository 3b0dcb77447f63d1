/*
 * Declares the hook that enters the sound components in a registry.
 */
#pragma once

namespace dirtline {

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);

}  // namespace dirtline
