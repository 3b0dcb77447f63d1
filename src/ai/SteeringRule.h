#pragma once
// The drive rule the race AI and the showcase cars share: the ground-plane angle from a car's
// heading to its target, and the steering and throttle that angle asks for.
#include "platform/core/Math.h"

namespace dirtline {

class SolidController;
class Transform;

struct TargetBearing {
    float angle = 0.0f;  // degrees, 0..180, in the ground plane
    int side = 1;        // 1: the target is to the right (or straight ahead), -1: to the left
};

// False, leaving `bearing` as it was, while the car is tilted (in the air, rolling): its heading
// then says little about the way to go, so the last decision stands.
bool measureBearing(const Transform& car, const SolidController* controller, glm::vec3 target, TargetBearing& bearing);

struct DriveInputs {
    float direction = 0.0f;
    float acceleration = 0.0f;
};

// Straight ahead (within smallAngle): full throttle. Off to a side: steer to it at small throttle.
// Behind (beyond largeAngle): steer the other way, which swings the nose round while backing up,
// braking first while faster than minimalSpeedForBrakes.
DriveInputs steeringRule(const TargetBearing& bearing, float speed, float fullThrottle, float smallThrottle);

}  // namespace dirtline
