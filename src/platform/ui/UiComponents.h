#pragma once
// The UI component types, for scene files.

namespace dirtline {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace dirtline
