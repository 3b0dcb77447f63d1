#pragma once
// Registers the content builders' components.
namespace dirtline {

class ComponentRegistry;

void registerContentComponents(ComponentRegistry& registry);

}  // namespace dirtline
