#include "frontend/GameComponents.h"

#include "cameras/CameraComponents.h"
#include "content/ContentComponents.h"
#include "content/ContentInstall.h"
#include "frontend/GetFocusOnEnable.h"
#include "frontend/MainMenu.h"
#include "frontend/Preload.h"
#include "input/InputComponents.h"
#include "scenery/SceneryComponents.h"
#include "vehicles/VehicleComponents.h"
#include "platform/app/Engine.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"

namespace dirtline {

void registerGameComponents(Engine& engine) {
    ComponentRegistry& r = engine.registry();
    // The execution order, lowest first; types not listed run at 0.
    r.add<PlayerStats>(-100);
    r.add<OpponentsStats>(-100);
    r.add<Preload>();
    r.add<MainMenu>();
    r.add<GetFocusOnEnable>();
    registerInputComponents(r);
    registerVehicleComponents(r);
    registerSceneryComponents(r);
    registerCameraComponents(r);
    registerContentComponents(r);
    installContent(engine);
}

}  // namespace dirtline
