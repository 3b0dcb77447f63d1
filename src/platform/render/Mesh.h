#pragma once
// Triangles to draw: positions with per-vertex normals and colours (the low-poly look colours
// vertices, not textures), optional texture coordinates and tangents, three indices a triangle.
// A mesh is plain data shared by everything that draws it. Code that edits one after it was first
// drawn calls markChanged(), so the drawing side uploads it again (once, at its next draw).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace dirtline {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
};

class Mesh {
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;   // one per vertex, or empty (then RecalculateNormals)
    std::vector<Color> colors;        // one per vertex, or empty (white)
    std::vector<glm::vec2> uv;        // one per vertex, or empty
    std::vector<glm::vec4> tangents;  // one per vertex, or empty
    std::vector<std::uint32_t> triangles;
    // Changes often (skid marks): the drawing side keeps it in a stream buffer.
    bool dynamic = false;
    Bounds bounds;

    void markChanged() { ++_revision; }
    std::uint64_t revision() const { return _revision; }

    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    void Clear();

    // Appends `other` moved by `transform` (normals turned with it), keeping its colours or, when
    // it has none, painting it `color`.
    void append(const Mesh& other, const glm::mat4& transform, Color color = Color(1.0f));

private:
    std::uint64_t _revision = 0;
};

}  // namespace dirtline
