#pragma once
// Private to the physics: conversions between GLM and Bullet values, and the pose of a Transform
// in an ancestor's frame computed in one walk up the chain. The world reads these every step to
// notice Transforms that game code moved, so they avoid the 4x4 matrices of Transform's own API.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/scene/Transform.h"

namespace dirtline::physics {

// Bullet multiplies the two sides' friction; this gives every pair 0.6.
constexpr float surfaceFriction = 0.7745967f;
// The lightest mass a body is given, so that a zero in a scene file never divides by zero.
constexpr float minMass = 1e-7f;

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const Pose& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale;
    }
};

// The pose of `t` in the local (scaled) frame of `ancestor`, or in the world when it is null or
// not an ancestor; `reached` says whether the walk met it. Same T * R * S composition as Transform.
// The first level is taken as it stands: composed with the identity it would come out the same.
inline Pose poseIn(const Transform& t, const Transform* ancestor, bool* reached = nullptr) {
    Pose p;
    const Transform* level = &t;
    if (level != ancestor) {
        p = {t.localPosition, t.localRotation, t.localScale};
        level = t.parent();
    }
    for (; level && level != ancestor; level = level->parent()) {
        p.position = level->localPosition + level->localRotation * (level->localScale * p.position);
        p.rotation = level->localRotation * p.rotation;
        p.scale = level->localScale * p.scale;
    }
    if (reached) *reached = level == ancestor && ancestor;
    return p;
}

}  // namespace dirtline::physics
