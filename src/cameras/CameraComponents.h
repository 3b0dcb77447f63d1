#pragma once
// Registers the camera behaviours with their execution order.
namespace dirtline {

class ComponentRegistry;

void registerCameraComponents(ComponentRegistry& registry);

}  // namespace dirtline
