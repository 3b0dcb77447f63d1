/*
 * Passes SceneGravity to the physics system once, when the component wakes.
 */
#include "vehicles/GravityManager.h"

#include <stdexcept>

#include "platform/physics/Physics.h"

namespace dirtline {

void GravityManager::Awake() {
    engine().requireSystem<Physics>("physics").setGravity(SceneGravity);
}

}  // namespace dirtline
