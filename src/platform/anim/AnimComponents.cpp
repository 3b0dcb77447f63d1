/*
 * Adds Animator, the one type registered here, to the registry it is given.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerAnimComponents(ComponentRegistry& registry) { registry.add<Animator>(); }

}  // namespace dirtline
