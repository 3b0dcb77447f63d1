#pragma once
// One entrant of a race, as the race set-up registers it: the grid position is its registry key,
// VehicleName the object name of its car template.
#include <string>

namespace dirtline {

struct LocalLobbyPlayer {
    int Position = 0;
    std::string Name;
    std::string VehicleName;
    bool IsBot = false;
};

}  // namespace dirtline
