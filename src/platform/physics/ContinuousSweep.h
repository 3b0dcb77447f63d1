#pragma once
// Private to the physics: continuous collision for the bodies that ask for it. Bullet sweeps only
// convex bodies and ours are compounds, so after the step each such body that moved farther than
// the radius of a sphere inside it sweeps that sphere, with Bullet's convex sweep, from where the
// step began to where it ended, and is pulled back to the first solid surface met on the way;
// the next step's contact then stops it, as Bullet does for a convex body.
#include "platform/physics/RigidbodyState.h"

namespace dirtline {

class ContinuousSweep {
public:
    static void remember(Rigidbody& rb);  // before the step
    static void clamp(btCollisionWorld& world, const btOverlapFilterCallback& filter, Rigidbody& rb);  // after it
};

}  // namespace dirtline
