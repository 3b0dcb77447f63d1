#pragma once
// Registers the input components: the input mapping and the touch widgets.
namespace dirtline {

class ComponentRegistry;

void registerInputComponents(ComponentRegistry& registry);

}  // namespace dirtline
