/*
 * Hands the vehicle component types to the registry passed in, which is how a scene file can name
 * a component by its type. Each type needs both its header here, since the template call names the
 * class, and its own add line below.
 */
#include "vehicles/VehicleComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "vehicles/BackgroundMusic.h"
#include "vehicles/BaseController.h"
#include "vehicles/BoostPlayer.h"
#include "vehicles/GravityManager.h"
#include "vehicles/PlayerCar.h"
#include "vehicles/SkidmarksManager.h"
#include "vehicles/SolidController.h"
#include "vehicles/SolidObstacleParticlesEmitter.h"
#include "vehicles/SolidSmokesBehaviour.h"
#include "vehicles/SolidSoundBehaviour.h"
#include "vehicles/SolidWheelBehaviour.h"
#include "vehicles/SolidWheelSkidmarks.h"
#include "vehicles/SoundManager.h"
#include "vehicles/StartLightSound.h"

namespace dirtline {

// Keeps no state of its own: the caller supplies the registry, and a new vehicle component becomes
// known to it through one more line here.
void registerVehicleComponents(ComponentRegistry& r) {
    r.add<GravityManager>();
    r.add<BoostPlayer>();
    r.add<BaseController>();
    r.add<SolidController>();
    r.add<SolidWheelBehaviour>();
    r.add<PlayerCar>();
    r.add<SolidWheelSkidmarks>();
    r.add<SolidSoundBehaviour>();
    r.add<SolidSmokesBehaviour>();
    r.add<SolidObstacleParticlesEmitter>();
    r.add<SkidmarksManager>();
    r.add<SoundManager>();
    r.add<BackgroundMusic>();
    r.add<StartLightSound>();
}

}  // namespace dirtline
