#pragma once
// The drawing side's component types, for scene files.

namespace dirtline {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

}  // namespace dirtline
