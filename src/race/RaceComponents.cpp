#include "race/RaceComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "race/Level1Track1.h"
#include "race/LocalLobbyManager.h"
#include "race/VehicleInformation.h"

namespace dirtline {

void registerRaceComponents(ComponentRegistry& r) {
    r.add<LocalLobbyManager>();
    r.add<VehicleInformation>();
    r.add<Level1Track1>();
}

}  // namespace dirtline
