/*
 * Enters the component types of the race into the registry that the caller passes in, and keeps no
 * state of its own.
 */
#include "race/RaceComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "race/BoostButtonLook.h"
#include "race/DeathGround.h"
#include "race/GhostRecorder.h"
#include "race/GhostReplay.h"
#include "race/Level1Track1.h"
#include "race/LocalLobbyManager.h"
#include "race/RaceHud.h"
#include "race/RaceManager.h"
#include "race/RacePause.h"
#include "race/ResultsTable.h"
#include "race/TimeTrial.h"
#include "race/TimeTrialHud.h"
#include "race/VehicleInformation.h"
#include "race/Waypoints.h"

namespace dirtline {

// A new race component needs both its include above and its own add line here; this function does
// not find types by itself.
void registerRaceComponents(ComponentRegistry& r) {
    r.add<RaceManager>();
    r.add<LocalLobbyManager>();
    r.add<VehicleInformation>();
    r.add<Level1Track1>();
    r.add<Waypoints>();
    r.add<DeathGround>();
    r.add<RaceHud>();
    r.add<ResultsTable>();
    r.add<RacePause>();
    r.add<BoostButtonLook>();
    r.add<TimeTrial>();
    r.add<TimeTrialHud>();
    r.add<GhostRecorder>();
    r.add<GhostReplay>();
}

}  // namespace dirtline
