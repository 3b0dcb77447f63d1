#pragma once
// The AI driver on a race car. For now only its switch: Active is true on an opponent's car, which
// the AI drives, and false on the player's. The driving itself (waypoints, stuck detection,
// throttle and steering through the car's input operations) and the lap counter are built on it
// later.
#include "platform/scene/Component.h"

namespace dirtline {

class VehicleAI : public Behaviour {
    DIRTLINE_COMPONENT(VehicleAI)
public:
    bool Active = false;

    void fields(FieldVisitor& v) override;
};

}  // namespace dirtline
