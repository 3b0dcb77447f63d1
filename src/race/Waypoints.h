#pragma once
// An ordered list of points set in the scene: one racing line of a track. It does nothing itself;
// the race manager's AIWaypoints name the objects carrying these, and AI drivers steer along them.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Waypoints : public Behaviour {
    DIRTLINE_COMPONENT(Waypoints)
public:
    std::vector<glm::vec3> items;

    void fields(FieldVisitor& v) override { v("items", items); }
};

}  // namespace dirtline
