#include "vehicles/GravityManager.h"

#include <stdexcept>

#include "platform/physics/Physics.h"

namespace dirtline {

void GravityManager::Awake() {
    Physics* physics = engine().system<Physics>();
    if (!physics) throw std::runtime_error("GravityManager: the engine has no physics");
    physics->setGravity(SceneGravity);
}

}  // namespace dirtline
