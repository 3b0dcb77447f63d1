#include "frontend/GameComponents.h"

#include "ai/AIMenuCars.h"
#include "ai/MenuCarManager.h"
#include "cameras/CameraComponents.h"
#include "content/ContentComponents.h"
#include "content/ContentInstall.h"
#include "frontend/GetFocusOnEnable.h"
#include "frontend/GraphicsSetting.h"
#include "frontend/MainMenu.h"
#include "frontend/MenuRace.h"
#include "frontend/Preload.h"
#include "frontend/RacePicture.h"
#include "frontend/TabPanel.h"
#include "frontend/TrackPicture.h"
#include "frontend/TrophyRoom.h"
#include "frontend/UpgradeManager.h"
#include "frontend/UiSprites.h"
#include "input/InputComponents.h"
#include "scenery/SceneryComponents.h"
#include "vehicles/VehicleComponents.h"
#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"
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
    r.add<GraphicsSetting>();
    r.add<GetFocusOnEnable>();
    r.add<MenuRace>();
    r.add<UpgradeManager>();
    r.add<TrophyRoom>();
    r.add<TabPanel>();
    r.add<RacePicture>();
    r.add<MenuCarManager>();
    r.add<AIMenuCars>();
    TrackPicture::registerLoader(engine);
    registerInputComponents(r);
    registerVehicleComponents(r);
    registerSceneryComponents(r);
    registerCameraComponents(r);
    registerContentComponents(r);
    if (auto* sprites = engine.system<SpriteLibrary>()) addUiSprites(*sprites);
    installContent(engine);
}

}  // namespace dirtline
