#pragma once
// An opponent speed table of one championship, kept as scene data on its own object; the race
// set-up reads element 0 of carSpeeds only.
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class Level1Track1 : public Behaviour {
    DIRTLINE_COMPONENT(Level1Track1)
public:
    std::vector<int> carSpeeds;

    void fields(FieldVisitor& v) override { v("carSpeeds", carSpeeds); }
};

}  // namespace dirtline
