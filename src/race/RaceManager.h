#pragma once
// The race controller, one per race scene and found by type (not a singleton). For now it holds
// only the track data the cars read: the checkpoint volumes in driving order, the lap count, the
// loop flag and the AI racing lines. The race set-up (grid, entrants, cameras) and the race loop
// (countdown, live ranking, results) are built on it later.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Waypoints;

class RaceManager : public Behaviour {
    DIRTLINE_COMPONENT(RaceManager)
public:
    bool ClosedLoopTrack = true;
    int Laps = 3;
    std::vector<GameObject*> Checkpoints;
    std::vector<Waypoints*> AIWaypoints;

    void fields(FieldVisitor& v) override;
};

}  // namespace dirtline
