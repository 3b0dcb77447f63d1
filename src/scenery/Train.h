#pragma once
// A train that waits a random whole number of seconds, 20 to 43, then moves along its own
// negative x axis at 25 units a second for the rest of the scene.
#include "platform/scene/Component.h"

namespace dirtline {

class Train : public Behaviour {
    DIRTLINE_COMPONENT(Train)
public:
    static constexpr float speed = 25.0f;  // world units per second

    float currentTime = 0.0f;  // seconds left before it moves; 0 or less once moving

    void Start() override;
    void Update() override;
};

}  // namespace dirtline
