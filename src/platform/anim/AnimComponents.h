#pragma once
// The animation component types, for scene files.

namespace dirtline {

class ComponentRegistry;

void registerAnimComponents(ComponentRegistry& registry);

}  // namespace dirtline
