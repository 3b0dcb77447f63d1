#pragma once
// Registers the AI drivers: the race AI and the menu's showcase cars.
namespace dirtline {

class ComponentRegistry;

void registerAiComponents(ComponentRegistry& registry);

}  // namespace dirtline
