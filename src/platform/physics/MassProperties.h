#pragma once
// Private to the physics: the centre-of-mass frame of a compound of parts of one density. The
// centre of mass is given (the object's origin unless set); the inertia tensor about it comes
// from each part's own inertia moved there (parallel axes), and its principal axes become the
// body's axes so that Bullet's diagonal inertia is exact.
#include <vector>

#include "platform/physics/BulletMath.h"

namespace dirtline {

class MassProperties {
public:
    // A part: its shape frame in the object's unscaled frame, its volume, and its inertia per unit
    // mass about its own centre in that frame.
    void add(const btTransform& frame, float volume, const btMatrix3x3& unitInertia);
    void solve(const glm::vec3& centerOfMass);

    const btTransform& frame(std::size_t part) const { return _frames[static_cast<int>(part)]; }
    // Turns the object's axes into the principal axes; the moments are per unit mass.
    glm::quat principal() const { return _principal; }
    btVector3 moments() const { return _moments; }

private:
    btAlignedObjectArray<btTransform> _frames;
    btAlignedObjectArray<btMatrix3x3> _inertia;
    std::vector<float> _volumes;
    glm::quat _principal{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 _moments{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};
};

}  // namespace dirtline
