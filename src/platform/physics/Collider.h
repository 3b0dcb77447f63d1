#pragma once
// Colliders. On an object with a Rigidbody (or under one) a collider is part of that body;
// otherwise it is static. A trigger collider reports enter / stay / exit to the behaviours of
// both objects (and of the objects of their bodies; disabled behaviours too) instead of
// colliding. Each concrete shape below has its fields in its scene file.
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset of the shape in the object's local frame

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Re-creates the shape after a change of its fields in code.
    void rebuild();

    struct State;  // the implementation's
    State* state() { return _state.get(); }

protected:
    Collider();
    std::unique_ptr<State> _state;
};

class BoxCollider : public Collider {
    DIRTLINE_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};
    void fields(FieldVisitor& v) override;
    void OnEnable() override;
};

class SphereCollider : public Collider {
    DIRTLINE_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    void fields(FieldVisitor& v) override;
};

class CapsuleCollider : public Collider {
    DIRTLINE_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 x, 1 y, 2 z
    void fields(FieldVisitor& v) override;
};

// A static triangle mesh (never part of a moving body).
class MeshCollider : public Collider {
    DIRTLINE_COMPONENT(MeshCollider)
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three indices a triangle
    void fields(FieldVisitor& v) override;
};

// A static height field: a grid of `columns` x `rows` heights, `cellSize` apart, whose first
// sample sits at the object's origin (+ center) and which runs along +x (columns) and +z (rows).
class HeightFieldCollider : public Collider {
    DIRTLINE_COMPONENT(HeightFieldCollider)
public:
    int columns = 2;
    int rows = 2;
    float cellSize = 1.0f;
    std::vector<float> heights;  // row-major: heights[row * columns + column]
    void fields(FieldVisitor& v) override;
};

}  // namespace dirtline
