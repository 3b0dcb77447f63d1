#include "frontend/ExecutionOrder.h"

#include "ai/VehicleAI.h"
#include "cameras/CameraFollow.h"
#include "cameras/DummyCamera.h"
#include "cameras/IsometricCameraController.h"
#include "cameras/ParallelCamera.h"
#include "cameras/ThirdPersonCameraController.h"
#include "cameras/TopDownCamera.h"
#include "input/InputManager.h"
#include "input/TouchAxis.h"
#include "input/TouchButton.h"
#include "input/TouchControls.h"
#include "input/TouchDynamicJoystick.h"
#include "input/TouchJoystick.h"
#include "input/TouchZone.h"
#include "platform/scene/ComponentRegistry.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"
#include "race/GhostRecorder.h"
#include "race/GhostReplay.h"
#include "race/RaceManager.h"
#include "vehicles/BaseController.h"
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

namespace dirtline {

void applyExecutionOrder(ComponentRegistry& r) {
    // -100 the profile and standings: every other behaviour of the boot scene may read them.
    r.setExecutionOrder<PlayerStats>(-100);
    r.setExecutionOrder<OpponentsStats>(-100);
    // -60 GravityManager: sets gravity on creation, before anything of its scene moves.
    r.setExecutionOrder<GravityManager>(-60);
    // -50 the input mapping polls the desktop axes and buttons before the touch widgets (-40)
    // raise their held events, so that a held widget's value, not the resting axes', is what the
    // car keeps for its next physics step.
    r.setExecutionOrder<InputManager>(-50);
    r.setExecutionOrder<TouchZone>(-40);
    r.setExecutionOrder<TouchControls>(-40);
    r.setExecutionOrder<TouchButton>(-40);
    r.setExecutionOrder<TouchAxis>(-40);
    r.setExecutionOrder<TouchJoystick>(-40);
    r.setExecutionOrder<TouchDynamicJoystick>(-40);
    // -30 the sound manager is in place before any car asks it for a one-shot sound.
    r.setExecutionOrder<SoundManager>(-30);
    // -20 RaceManager: its race loop reads the cars' progress of the last step.
    r.setExecutionOrder<RaceManager>(-20);
    // 5 a time trial's recorder and replay set the car's inputs of a step before its controller
    // reads them.
    r.setExecutionOrder<GhostRecorder>(5);
    r.setExecutionOrder<GhostReplay>(5);
    // 10 the car controllers: a physics step computes the engine force here first, and the wheels
    // (20) apply it in the same step.
    r.setExecutionOrder<BaseController>(10);
    r.setExecutionOrder<SolidController>(10);
    r.setExecutionOrder<SolidWheelBehaviour>(20);
    // 30 VehicleAI drives late in the frame, after the cars have moved; 40 PlayerCar, a
    // stand-alone driving behaviour, after the controllers' own forces.
    r.setExecutionOrder<VehicleAI>(30);
    r.setExecutionOrder<PlayerCar>(40);
    // 50 the car's effects and sounds see the state of the step and frame they describe; the
    // marks' mesh is handed over late in the frame, after every wheel added its sections.
    r.setExecutionOrder<SolidWheelSkidmarks>(50);
    r.setExecutionOrder<SolidSoundBehaviour>(50);
    r.setExecutionOrder<SolidSmokesBehaviour>(50);
    r.setExecutionOrder<SolidObstacleParticlesEmitter>(50);
    r.setExecutionOrder<SkidmarksManager>(50);
    // 100 the cameras, after every car behaviour, show the cars' state of the step or frame.
    r.setExecutionOrder<ThirdPersonCameraController>(100);
    r.setExecutionOrder<IsometricCameraController>(100);
    r.setExecutionOrder<ParallelCamera>(100);
    r.setExecutionOrder<CameraFollow>(100);
    r.setExecutionOrder<TopDownCamera>(100);
    r.setExecutionOrder<DummyCamera>(100);
}

}  // namespace dirtline
