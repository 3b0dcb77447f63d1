#pragma once
// Private to the physics: which pairs of collision objects may touch at all. Bullet asks this for
// every pair its broadphase finds. The layer matrix becomes each object's group and mask; on top
// of it, two parts of one body never touch, and a pair needs something that moves: a dynamic
// body, or a kinematic one against a trigger (static against static is never tested).
#include <array>
#include <cstdint>

#include "platform/physics/BulletMath.h"

namespace dirtline {

class CollisionFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // ignores() and setIgnored() take layers from 0 to 31; the callers check.
    int groupOf(int layer) const;
    int maskOf(int layer) const;
    bool ignores(int a, int b) const;
    void setIgnored(int a, int b, bool ignore);

private:
    std::array<std::uint32_t, 32> _ignored{};  // bit b of _ignored[a]: layers a and b ignore each other
};

}  // namespace dirtline
