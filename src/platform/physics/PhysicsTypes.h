#pragma once
// Small types shared by the physics components and the game.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class Collider;
class GameObject;
class Rigidbody;

// How a force changes a body's velocity (v) in one fixed step (dt) of a body of mass m:
//   Force:          v += F * dt / m      (continuous, mass-dependent)
//   Acceleration:   v += F * dt          (continuous, mass ignored)
//   Impulse:        v += F / m           (at once)
//   VelocityChange: v += F               (at once, mass ignored)
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class QueryTriggers { Ignore, Collide };

constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
inline constexpr std::uint32_t layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;  // null: no hit
    explicit operator bool() const { return collider != nullptr; }
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // pointing from the other collider toward the receiver
};

// What OnCollisionEnter receives: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    glm::vec3 relativeVelocity{0.0f};  // the other side's velocity minus the receiver's, going into the step
    std::vector<ContactPoint> contacts;
};

}  // namespace dirtline
