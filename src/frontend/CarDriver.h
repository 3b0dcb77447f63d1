#pragma once
// Whoever drives the player's car in the headless autoplay modes: called once before every frame,
// it sets the input devices the player's controls read, never the car itself.
namespace dirtline {

class CarDriver {
public:
    virtual ~CarDriver() = default;
    virtual void step() = 0;
};

}  // namespace dirtline
