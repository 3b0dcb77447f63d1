#include "vehicles/GravityManager.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

void GravityManager::Awake() {
    // Gravity that does not pull down, or pulls a thousand times harder than the game's, throws the
    // cars off the world or pins them: no race on it could end.
    const float strength = glm::length(SceneGravity);
    if (!(SceneGravity.y < 0.0f && strength >= 1.0f && strength <= 1000.0f)) {
        Log::error("GravityManager on '" + gameObject().name() + "': field 'SceneGravity' is [" +
                   std::to_string(SceneGravity.x) + ", " + std::to_string(SceneGravity.y) + ", " +
                   std::to_string(SceneGravity.z) + "]; it must point down with a strength from 1 to 1000; the default " +
                   "is used");
        SceneGravity = defaultGravity;
    }
    engine().requireSystem<Physics>("physics").setGravity(SceneGravity);
}

}  // namespace dirtline
