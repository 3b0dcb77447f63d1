#include "race/RaceManager.h"

#include "race/Waypoints.h"

namespace dirtline {

void RaceManager::fields(FieldVisitor& v) {
    v("ClosedLoopTrack", ClosedLoopTrack);
    v("Laps", Laps);
    v("Checkpoints", Checkpoints);
    v("AIWaypoints", AIWaypoints);
}

}  // namespace dirtline
