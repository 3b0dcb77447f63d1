#include "race/RaceComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "race/Level1Track1.h"
#include "race/LocalLobbyManager.h"
#include "race/RaceHud.h"
#include "race/RacePause.h"
#include "race/RaceScreenLayout.h"
#include "race/ResultsTable.h"
#include "race/VehicleInformation.h"

namespace dirtline {

void registerRaceComponents(ComponentRegistry& r) {
    r.add<LocalLobbyManager>();
    r.add<VehicleInformation>();
    r.add<Level1Track1>();
    // The race screen: after the race manager (-20), so it shows the frame's ranking and results.
    r.add<RaceHud>();
    r.add<ResultsTable>();
    r.add<RacePause>();
    r.add<RaceScreenLayout>();
}

}  // namespace dirtline
