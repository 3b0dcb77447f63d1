#include "cameras/CameraComponents.h"

#include "cameras/CameraFollow.h"
#include "cameras/DummyCamera.h"
#include "cameras/IsometricCameraController.h"
#include "cameras/ParallelCamera.h"
#include "cameras/ThirdPersonCameraController.h"
#include "cameras/TopDownCamera.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerCameraComponents(ComponentRegistry& r) {
    // After every car behaviour (which run up to 50) in each phase, so that a camera sees the
    // cars' state of the step or frame it shows.
    constexpr int order = 100;
    r.add<ThirdPersonCameraController>(order);
    r.add<IsometricCameraController>(order);
    r.add<ParallelCamera>(order);
    r.add<CameraFollow>(order);
    r.add<TopDownCamera>(order);
    r.add<DummyCamera>(order);
}

}  // namespace dirtline
