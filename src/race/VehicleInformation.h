#pragma once
// Per car: the driver's name, shown in the rankings and used as the standings key, and the car's
// race points, set when it finishes.
#include <string>

#include "platform/scene/Component.h"

namespace dirtline {

class VehicleInformation : public Behaviour {
    DIRTLINE_COMPONENT(VehicleInformation)
public:
    std::string LobbyName;
    std::string lobbySprite;  // a picture name for lobby screens; the race does not use it
    int racePoints = 0;

    void fields(FieldVisitor& v) override;

    // Sets racePoints from the points table for places 1 to 8; any other place leaves it as it is.
    void CalculateRacePoints(int pos);
};

}  // namespace dirtline
