#pragma once
// A driver on a car that may take its controls in the player's place (the race AI implements it).
// The car asks at each use whether it drives now, so a switch made after the car woke (the track
// checker hands the player's car to its AI) counts at once. A car with an auto driver that does
// not drive is the player's car.
namespace dirtline {

class IAutoDriver {
public:
    virtual ~IAutoDriver() = default;
    virtual bool DrivesTheCar() const = 0;
    // The race hands the car to this driver (an opponent's) or to the player.
    virtual void SetDrivesTheCar(bool drives) = 0;
};

}  // namespace dirtline
