#pragma once
// The roadside scenery a race camera must see past: the track's decorations (trees, rocks,
// buildings) and its checkpoint gates. They carry no colliders, so the physics world cannot see
// them; this keeps each one's shape as a stack of boxes in its own frame, taken from its model's
// triangles once, and answers segment queries against them.
//
// A rig may fade pieces of scenery out: the fade is drawn by the piece's MeshRenderer (alpha of
// its colour) where one exists, and is kept here either way, so a headless race knows what the
// screen would show. Nothing here is game state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

class Engine;
class GameObject;
class MeshRenderer;

class SceneryOccluders {
public:
    // One model's shape: its bounds cut into horizontal slices, each the box of every triangle
    // that reaches into it, so a trunk stays thin below a wide canopy.
    struct Shape {
        glm::vec3 min{0.0f}, max{0.0f};
        std::vector<std::pair<glm::vec3, glm::vec3>> slices;
    };

    struct Piece {
        GameObject* object = nullptr;
        MeshRenderer* renderer = nullptr;  // null headless
        std::shared_ptr<const Shape> shape;
        glm::mat4 worldToLocal{1.0f};
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        bool passable = false;  // a gate: cars drive through it
        Color tint{1.0f};
        bool wasTransparent = false;
        float alpha = 1.0f;
        bool fading = false;    // asked to fade out in the current update
    };

    // Takes the scene's scenery once; later calls do nothing. Pieces are static.
    void gather(Engine& engine);
    bool gathered() const { return _gathered; }
    const std::vector<Piece>& pieces() const { return _pieces; }

    // The distance along the segment from `origin` (unit `direction`, `length`) to the first
    // piece it enters. Gates are left out; so are pieces faded or fading out when asked.
    std::optional<float> firstHit(const glm::vec3& origin, const glm::vec3& direction, float length,
                                  bool seeThroughFaded) const;

    // Marks every piece the segment crosses, gates included, to fade out in this update.
    void fadeAlong(const glm::vec3& origin, const glm::vec3& direction, float length);
    // Moves each piece's alpha toward `fadedAlpha` (marked) or 1 (not marked) at 1 / `seconds` per
    // second, draws it, and clears the marks.
    void updateFades(float dt, float fadedAlpha, float seconds);
    // Every piece back to opaque at once.
    void restore();

    // The segment's entry distance into the shape, in the piece's own frame.
    static std::optional<float> enter(const Piece& piece, const glm::vec3& origin, const glm::vec3& direction,
                                      float length);
    static std::shared_ptr<const Shape> shapeOf(const std::vector<glm::vec3>& vertices,
                                                const std::vector<std::uint32_t>& triangles);

private:
    void apply(Piece& piece);
    // Calls `visit` once for each piece whose bounding sphere reaches a ground cell the segment
    // passes over.
    void near(const glm::vec3& origin, const glm::vec3& direction, float length,
              const std::function<void(std::size_t)>& visit) const;

    bool _gathered = false;
    std::vector<Piece> _pieces;
    // The pieces by square cells of the ground, so a segment looks only at its own few.
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> _cells;
    mutable std::vector<std::uint32_t> _seen;  // per piece, the query that last visited it
    mutable std::uint32_t _query = 0;
    std::vector<std::size_t> _changing;        // pieces fading or faded, the only ones updateFades moves
};

}  // namespace dirtline
