/*
 * Fills the component registry and equips the engine with what the game's scenes draw on.
 * Registration of types needs only a registry, while the loaders, sprites and content need a whole
 * engine, so the second entry point calls the first and then adds those.
 */
#include "frontend/GameComponents.h"

#include "ai/AiComponents.h"
#include "cameras/CameraComponents.h"
#include "content/ContentComponents.h"
#include "content/ContentInstall.h"
#include "frontend/ExecutionOrder.h"
#include "frontend/GetFocusOnEnable.h"
#include "frontend/DifficultySetting.h"
#include "frontend/VolumeSetting.h"
#include "frontend/GraphicsSetting.h"
#include "frontend/MainMenu.h"
#include "frontend/MenuRace.h"
#include "frontend/Preload.h"
#include "frontend/RacePicture.h"
#include "frontend/TabPanel.h"
#include "frontend/TimeTrialMenu.h"
#include "frontend/TrackPicture.h"
#include "frontend/TrophyRoom.h"
#include "frontend/Confetti.h"
#include "frontend/UpgradeManager.h"
#include "frontend/UiSprites.h"
#include "input/InputComponents.h"
#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"
#include "profile/ProfileComponents.h"
#include "race/RaceComponents.h"
#include "scenery/SceneryComponents.h"
#include "vehicles/VehicleComponents.h"

namespace dirtline {
namespace {

// None of these types has an entry in applyExecutionOrder, so they run at 0: after RaceManager
// (-20) and before the car controllers (10) within a phase.
void registerFrontendComponents(ComponentRegistry& r) {
    r.add<Preload>();
    r.add<MainMenu>();
    r.add<LockedChampionshipTap>();
    r.add<GraphicsSetting>();
    r.add<DifficultySetting>();
    r.add<VolumeSetting>();
    r.add<GetFocusOnEnable>();
    r.add<MenuRace>();
    r.add<UpgradeManager>();
    r.add<TrophyRoom>();
    r.add<Confetti>();
    r.add<TabPanel>();
    r.add<RacePicture>();
    r.add<TimeTrialMenu>();
}

}  // namespace

void registerGameTypes(ComponentRegistry& r) {
    registerProfileComponents(r);
    registerRaceComponents(r);
    registerVehicleComponents(r);
    registerAiComponents(r);
    registerInputComponents(r);
    registerCameraComponents(r);
    registerSceneryComponents(r);
    registerContentComponents(r);
    registerFrontendComponents(r);
    applyExecutionOrder(r);
}

// The types go in before installContent, which therefore finds the registry already filled and
// ordered.
void registerGameComponents(Engine& engine) {
    registerGameTypes(engine.registry());
    TrackPicture::registerLoader(engine);
    // An engine that has no SpriteLibrary skips only the UI sprites; the content is still
    // installed.
    if (auto* sprites = engine.system<SpriteLibrary>()) addUiSprites(*sprites);
    installContent(engine);
}

}  // namespace dirtline
