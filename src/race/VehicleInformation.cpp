#include "race/VehicleInformation.h"

#include <array>

namespace dirtline {

namespace {
// Race points by finishing place 1 to 8, the same in every championship.
constexpr std::array<int, 8> pointsByPlace{12, 10, 8, 5, 4, 3, 2, 1};
}  // namespace

void VehicleInformation::fields(FieldVisitor& v) {
    v("LobbyName", LobbyName);
    v("lobbySprite", lobbySprite);
    v("racePoints", racePoints);
}

void VehicleInformation::CalculateRacePoints(int pos) {
    if (pos >= 1 && pos <= static_cast<int>(pointsByPlace.size())) racePoints = pointsByPlace[static_cast<std::size_t>(pos - 1)];
}

}  // namespace dirtline
