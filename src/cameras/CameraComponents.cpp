/*
 * Makes the six concrete camera behaviours known to the component registry; the abstract
 * CameraController is not added, because its pure virtual operations mean it can't be created on
 * its own.
 */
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
    r.add<ThirdPersonCameraController>();
    r.add<IsometricCameraController>();
    r.add<ParallelCamera>();
    r.add<CameraFollow>();
    r.add<TopDownCamera>();
    r.add<DummyCamera>();
}

}  // namespace dirtline
