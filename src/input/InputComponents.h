#pragma once
// The input component types, for scene files, with their execution orders: the input mapping
// polls the desktop axes and buttons before the touch widgets raise their held events, so that a
// held widget's value, not the resting axes', is what the car keeps for its next physics step.

namespace dirtline {

class ComponentRegistry;

constexpr int inputManagerExecutionOrder = -50;
constexpr int touchWidgetExecutionOrder = -40;

void registerInputComponents(ComponentRegistry& registry);

}  // namespace dirtline
