#pragma once
// Registers the persistent profile and standings holders.
namespace dirtline {

class ComponentRegistry;

void registerProfileComponents(ComponentRegistry& registry);

}  // namespace dirtline
