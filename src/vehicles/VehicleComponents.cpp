#include "vehicles/VehicleComponents.h"

#include "ai/VehicleAI.h"
#include "platform/scene/ComponentRegistry.h"
#include "race/DeathGround.h"
#include "race/RaceComponents.h"
#include "race/RaceManager.h"
#include "race/Waypoints.h"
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

void registerVehicleComponents(ComponentRegistry& r) {
    // Execution order within each phase, lowest first:
    //   -50 GravityManager: sets gravity on creation; early so nothing of its scene runs before it.
    //   -20 RaceManager: its race loop (built later) reads the cars' progress of the last step.
    //     0 Waypoints, DeathGround, BoostPlayer: no ordering needs.
    //    10 the car controllers: a physics step computes the engine force here first...
    //    20 SolidWheelBehaviour: ...and the wheels apply it in the same step.
    //    30 VehicleAI: drives late in the frame, after the cars have moved.
    //    40 PlayerCar: a stand-alone driving behaviour, after the controllers' own forces.
    // Add-on behaviours derived from SolidBehaviourExtender run after the car (say 50) so they
    // see the state of the step and frame they describe.
    r.add<GravityManager>(-50);
    r.add<RaceManager>(-20);
    r.add<Waypoints>();
    r.add<DeathGround>();
    r.add<BoostPlayer>();
    r.add<BaseController>(10);
    r.add<SolidController>(10);
    r.add<SolidWheelBehaviour>(20);
    r.add<VehicleAI>(30);
    r.add<PlayerCar>(40);
    // Effects and sounds: the wheels' marks go in after the cars moved; the marks' mesh is handed
    // over late in the frame, after every wheel of the frame added its sections.
    r.add<SolidWheelSkidmarks>(50);
    r.add<SolidSoundBehaviour>(50);
    r.add<SolidSmokesBehaviour>(50);
    r.add<SolidObstacleParticlesEmitter>(50);
    r.add<SkidmarksManager>(50);
    r.add<SoundManager>(-30);
    r.add<BackgroundMusic>();
    r.add<StartLightSound>();
    registerRaceComponents(r);
}

}  // namespace dirtline
