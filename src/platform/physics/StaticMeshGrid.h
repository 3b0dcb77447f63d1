#pragma once
// Private to the physics: the static triangle meshes of the world (a track's road and terrain) in
// one uniform grid over the ground plane, for the ray queries. Bullet keeps the same meshes for
// contacts; the grid only answers rays, which on a track are mostly short and nearly vertical
// (wheel rays, ground probes): such a ray reads one or two cells, where Bullet's tree of long,
// thin road quads has many overlapping boxes to walk. A triangle is listed in every cell its
// bounds reach, and is tested exactly as Bullet's own ray-triangle test does (same edge
// tolerance, both faces, the normal turned toward the ray's start), so the two agree apart from
// float rounding at triangle edges.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletMath.h"

namespace dirtline {

class Collider;

class StaticMeshGrid {
public:
    // Cells are this wide along x and z (wider only for a world spread very far): about a wheel
    // ray's reach, and an eighth of a road's width.
    static constexpr float cellSize = 2.0f;

    void clear();
    // Adds the collider's triangles, placed at `shapeWorld` (its collision object's transform).
    void add(Collider& collider, const btTransform& shapeWorld, const std::vector<btScalar>& vertices,
             const std::vector<int>& indices);
    // Sorts what was added into the cells; queries see the meshes from here on.
    void build();
    bool empty() const { return _triangles.empty(); }

    struct Hit {
        float fraction = 1.0f;  // along from..to; only hits nearer than its value on entry count
        btVector3 normal{0.0f, 0.0f, 0.0f};
        Collider* collider = nullptr;
    };
    // The nearest hit on the segment from..to closer than `hit.fraction`, among the colliders
    // `accepts` takes. False, with `hit` untouched, when there is none.
    template <class Accepts>
    bool cast(const btVector3& from, const btVector3& to, Accepts&& accepts, Hit& hit) const;

private:
    struct Triangle {
        btVector3 v0, v1, v2, normal;  // normal: the unnormalised cross product of the edges
        Collider* collider;
    };

    // The nearest hit on `triangle` closer than `fraction`, as Bullet's ray test finds it.
    static bool intersect(const Triangle& triangle, const btVector3& from, const btVector3& to, float& fraction,
                          btVector3& normal);
    template <class Accepts>
    void castCell(int cell, const btVector3& from, const btVector3& to, Accepts& accepts, Hit& hit,
                  bool& found) const;

    std::vector<Triangle> _triangles;
    float _minX = 0.0f, _minZ = 0.0f, _cellSize = cellSize;
    int _columns = 0, _rows = 0;
    std::vector<std::uint32_t> _cellStart;  // cell c lists _cellTriangles[_cellStart[c] .. _cellStart[c + 1])
    std::vector<std::uint32_t> _cellTriangles;
};

template <class Accepts>
void StaticMeshGrid::castCell(int cell, const btVector3& from, const btVector3& to, Accepts& accepts, Hit& hit,
                              bool& found) const {
    for (std::uint32_t i = _cellStart[cell], end = _cellStart[cell + 1]; i < end; ++i) {
        const Triangle& t = _triangles[_cellTriangles[i]];
        float fraction = hit.fraction;
        btVector3 normal;
        if (!intersect(t, from, to, fraction, normal) || !accepts(*t.collider)) continue;
        hit.fraction = fraction;
        hit.normal = normal;
        hit.collider = t.collider;
        found = true;
    }
}

// Walks the cells the segment's ground track crosses, nearest first, and stops after the cell
// in which the nearest hit so far lies: no later cell can hold a nearer one.
template <class Accepts>
bool StaticMeshGrid::cast(const btVector3& from, const btVector3& to, Accepts&& accepts, Hit& hit) const {
    if (_triangles.empty()) return false;
    const float dx = to.x() - from.x(), dz = to.z() - from.z();
    // The part of the segment over the grid's area, as fractions t0..t1.
    float t0 = 0.0f, t1 = hit.fraction;
    const float lo[2] = {_minX, _minZ};
    const float hi[2] = {_minX + _columns * _cellSize, _minZ + _rows * _cellSize};
    const float start[2] = {from.x(), from.z()}, delta[2] = {dx, dz};
    for (int a = 0; a < 2; ++a) {
        if (delta[a] == 0.0f) {
            if (start[a] < lo[a] || start[a] > hi[a]) return false;
            continue;
        }
        float inverse = 1.0f / delta[a];
        float near = (lo[a] - start[a]) * inverse, far = (hi[a] - start[a]) * inverse;
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
    }
    if (t0 > t1) return false;
    const float enterX = from.x() + dx * t0 - _minX, enterZ = from.z() + dz * t0 - _minZ;
    int column = std::clamp(static_cast<int>(enterX / _cellSize), 0, _columns - 1);
    int row = std::clamp(static_cast<int>(enterZ / _cellSize), 0, _rows - 1);
    const int stepColumn = dx > 0 ? 1 : -1, stepRow = dz > 0 ? 1 : -1;
    // Fractions at which the segment crosses the next column and row boundaries, and their spacing.
    const float huge = 3.0e38f;
    float nextX = huge, nextZ = huge, spanX = huge, spanZ = huge;
    if (dx != 0.0f) {
        spanX = _cellSize / std::abs(dx);
        float boundary = _minX + static_cast<float>(column + (dx > 0 ? 1 : 0)) * _cellSize;
        nextX = (boundary - from.x()) / dx;
    }
    if (dz != 0.0f) {
        spanZ = _cellSize / std::abs(dz);
        float boundary = _minZ + static_cast<float>(row + (dz > 0 ? 1 : 0)) * _cellSize;
        nextZ = (boundary - from.z()) / dz;
    }
    bool found = false;
    for (;;) {
        castCell(row * _columns + column, from, to, accepts, hit, found);
        const float leave = std::min(nextX, nextZ);
        if (leave >= t1 || (found && hit.fraction <= leave)) break;
        if (nextX < nextZ) {
            column += stepColumn;
            nextX += spanX;
            if (column < 0 || column >= _columns) break;
        } else {
            row += stepRow;
            nextZ += spanZ;
            if (row < 0 || row >= _rows) break;
        }
    }
    if (found) hit.normal.safeNormalize();
    return found;
}

}  // namespace dirtline
