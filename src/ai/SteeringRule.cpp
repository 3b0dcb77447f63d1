/*
 * Splits driving into measuring and deciding: measureBearing reduces positions to an angle and a
 * side, and steeringRule maps those and the speed to inputs without keeping any state.
 */
#include "ai/SteeringRule.h"

#include <cmath>

#include "ai/VehicleAI.h"
#include "platform/scene/Transform.h"
#include "vehicles/SolidController.h"

namespace dirtline {

bool measureBearing(const Transform& car, const SolidController* controller, glm::vec3 target, TargetBearing& bearing) {
    if (controller) {
        const float up = controller->HorizontalAngle();
        if (up < 0.9f || up > 1.1f) return false;
    }
    glm::vec3 t = target - car.position();
    glm::vec3 f = car.forward();
    t.y = 0.0f;
    f.y = 0.0f;
    const float lengths = glm::length(f) * glm::length(t);
    if (lengths > 1e-15f) {
        // Rounding can push the quotient just past 1, where acos would return NaN.
        const float cosine = glm::clamp(glm::dot(f, t) / lengths, -1.0f, 1.0f);
        bearing.angle = glm::degrees(std::acos(cosine));
    } else {
        bearing.angle = 0.0f;
    }
    // Facing +z with the target at +x gives y = 1, so side is 1; a zero cross product also gives
    // 1.
    bearing.side = glm::cross(f, t).y < 0.0f ? -1 : 1;
    return true;
}

DriveInputs steeringRule(const TargetBearing& bearing, float speed, float fullThrottle, float smallThrottle) {
    if (bearing.angle > VehicleAI::_largeAngleDistance)
        return {static_cast<float>(-bearing.side),
                speed > VehicleAI::_minimalSpeedForBrakes ? -fullThrottle : smallThrottle};
    if (bearing.angle > VehicleAI::_smallAngleDistance) return {static_cast<float>(bearing.side), smallThrottle};
    return {0.0f, fullThrottle};
}

}  // namespace dirtline
