#pragma once
// The eighteen input operations through which everything that drives a car (the input mapping,
// the AI driver, the showcase driver, the autopilot) writes the car's steering and gas pedal.
#include "platform/core/Math.h"

namespace dirtline {

class IActorInput {
public:
    virtual ~IActorInput() = default;
    virtual void MainActionPressed() = 0;
    virtual void MainActionDown() = 0;
    virtual void MainActionReleased() = 0;
    virtual void AltActionPressed() = 0;
    virtual void AltActionDown() = 0;
    virtual void AltActionReleased() = 0;
    virtual void RespawnActionPressed() = 0;
    virtual void RespawnActionDown() = 0;
    virtual void RespawnActionReleased() = 0;
    virtual void LeftPressed() = 0;
    virtual void LeftReleased() = 0;
    virtual void RightPressed() = 0;
    virtual void RightReleased() = 0;
    virtual void UpPressed() = 0;
    virtual void DownPressed() = 0;
    virtual void MobileJoystickPosition(const glm::vec2& value) = 0;
    virtual void HorizontalPosition(float value) = 0;
    virtual void VerticalPosition(float value) = 0;
};

}  // namespace dirtline
