#pragma once
// Private to the physics: what the world keeps for each collider. A collider is either a child
// of its body's compound shape (a box, sphere or capsule that is not a trigger) or a standalone
// collision object: static, a trigger, or a mesh or height field that follows a kinematic body.
#include <memory>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace dirtline {

class PhysicsWorld;

enum class ShapeKind { Box, Sphere, Capsule, Mesh, HeightField };

// The field values a shape was built from; a difference means the shape is out of date.
struct ShapeKey {
    glm::vec3 center{0.0f};
    glm::vec3 dims{0.0f};
    std::size_t count0 = 0, count1 = 0;  // list sizes of meshes and height fields
    bool trigger = false;
    bool operator==(const ShapeKey& o) const {
        return center == o.center && dims == o.dims && count0 == o.count0 && count1 == o.count1 && trigger == o.trigger;
    }
};

struct Collider::State {
    enum class Role {
        Out,         // not in the world
        Pending,     // joins at the next flush
        Child,       // part of `body`'s compound
        Standalone,  // its own collision object (`body` set when it follows one)
        Idle,        // a member without a Bullet side: its data is unusable where it is (logged), or
                     // its body left while both are being destroyed
    };

    PhysicsWorld* world = nullptr;  // set from join to leave
    Role role = Role::Out;
    ShapeKind kind = ShapeKind::Box;
    Rigidbody* body = nullptr;

    // As last built or read.
    ShapeKey key;
    bool trigger = false;
    physics::Pose pose;  // world pose (standalone) or pose in the body object's frame (child)
    int layer = 0;

    std::unique_ptr<btCollisionShape> shape;
    btTransform shapeOffset = btTransform::getIdentity();  // shape frame in the collider object's unscaled frame
    float volume = 0.0f;
    btMatrix3x3 unitInertia = btMatrix3x3::getIdentity();  // about the shape's centre, shape frame, per unit mass

    std::unique_ptr<btCollisionObject> object;  // standalone only
    std::size_t slot = 0;                       // index in the world's standalone list

    // Owned geometry that Bullet's mesh and height field shapes point into.
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

}  // namespace dirtline
