#pragma once
// The game's one execution-order table: within each phase of a frame, behaviours run by ascending
// order, then by creation; a type the table does not list runs at 0.
namespace dirtline {

class ComponentRegistry;

void applyExecutionOrder(ComponentRegistry& registry);

}  // namespace dirtline
