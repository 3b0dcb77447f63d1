#pragma once
// The cameras' smoothing and aiming helpers.
//
// smoothDamp is the critically damped spring: it moves `current` toward `target` so that it would
// arrive in about `smoothTime` seconds, with no speed limit, keeping its velocity between calls in
// `velocity`. A step that would pass the target lands on it and stops.
#include <algorithm>

#include "platform/core/Math.h"

namespace dirtline {

namespace detail {
// The spring's decay over one step of dt: the cubic approximation of exp(-omega * dt).
inline float smoothDampDecay(float omega, float dt) {
    float k = omega * dt;
    return 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
}
}  // namespace detail

inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    float omega = 2.0f / std::max(0.0001f, smoothTime);
    float e = detail::smoothDampDecay(omega, dt);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    if ((target - current) * (result - target) > 0.0f) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

inline glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                            float smoothTime, float dt) {
    float omega = 2.0f / std::max(0.0001f, smoothTime);
    float e = detail::smoothDampDecay(omega, dt);
    glm::vec3 change = current - target;
    glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 result = target + (change + temp) * e;
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

// a + (b − a)·t with t clamped to [0, 1].
inline float clampedLerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline glm::vec3 clampedLerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A rotation looking from `eye` at `point` that keeps the world's up as the view's up. Looking
// straight up or down has no upright solution; the view then keeps the world's +z as its up.
// Returns `fallback` when the two points coincide.
inline glm::quat uprightLookRotation(const glm::vec3& eye, const glm::vec3& point, const glm::quat& fallback) {
    glm::vec3 direction = point - eye;
    float length = glm::length(direction);
    if (length < 1e-6f) return fallback;
    direction /= length;
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (glm::length(glm::cross(direction, up)) < 1e-6f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::quatLookAtLH(direction, up);
}

}  // namespace dirtline
