/*
 * Derives a mesh's normals and bounds from its raw arrays, empties it, and merges moved copies of
 * other meshes into it. Changes to the normals and the arrays made here raise the revision, which
 * makes the drawing side upload again. The bounds are written only by RecalculateBounds, so they
 * are as old as its last call.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace dirtline {

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    // An incomplete triple at the end is left out: 7 indices give the triangles at 0 and 3.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed world: a triangle wound clockwise seen from outside faces the viewer.
        glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is as long as twice the triangle's area, so adding it unnormalised
        // lets large faces weigh more.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        float length = glm::length(n);
        // A vertex no triangle uses has a zero sum; dividing by its length would give NaN, so it
        // points up.
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    markChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    glm::vec3 lo = vertices.front(), hi = vertices.front();
    for (const glm::vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds = {(lo + hi) * 0.5f, hi - lo};
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    tangents.clear();
    triangles.clear();
    markChanged();
}

void Mesh::append(const Mesh& other, const glm::mat4& transform, Color color) {
    // Taken before anything is appended: with 10 vertices here, the other mesh's index 2 becomes
    // 12.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // Short arrays are filled up first, so that the entries appended below line up with their
    // vertices.
    if (colors.size() != vertices.size()) colors.resize(vertices.size(), Color(1.0f));
    if (normals.size() != vertices.size()) normals.resize(vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    for (std::size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(glm::vec3(transform * glm::vec4(other.vertices[i], 1.0f)));
        glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        float length = glm::length(n);
        normals.push_back(length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f));
        colors.push_back(i < other.colors.size() ? other.colors[i] * color : color);
    }
    for (std::uint32_t index : other.triangles) triangles.push_back(base + index);
    markChanged();
}

}  // namespace dirtline
