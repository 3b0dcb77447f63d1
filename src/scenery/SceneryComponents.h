#pragma once
// Registers the trackside actors: spectators, the flag marshal and the train.
namespace dirtline {

class ComponentRegistry;

void registerSceneryComponents(ComponentRegistry& registry);

}  // namespace dirtline
