#pragma once
// The physics component types, for scene files.

namespace dirtline {

class ComponentRegistry;

void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace dirtline
