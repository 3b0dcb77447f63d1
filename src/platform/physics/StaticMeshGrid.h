#pragma once
// Private to the physics: the static triangle meshes of the world (a track's road and terrain) in
// one uniform grid over the ground plane, for the ray queries. Bullet keeps the same meshes for
// contacts; the grid only answers rays, which on a track are mostly short and nearly vertical
// (wheel rays, ground probes): such a ray reads one or two cells, where Bullet's tree of long,
// thin road quads has many overlapping boxes to walk. A triangle is listed in every cell its
// bounds reach, and is tested exactly as Bullet's own ray-triangle test does (same edge
// tolerance, both faces, the normal turned toward the ray's start), so the two agree apart from
// float rounding at triangle edges. The other static objects (boxes, trigger volumes) are
// listed by their bounds, so that a ray never walks Bullet's trees for anything static.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletMath.h"

namespace dirtline {

class Collider;

class StaticMeshGrid {
public:
    // Cells are this wide along x and z (wider only for a world spread very far): under a wheel
    // ray's reach, so that a cell lists few of the long road quads that cross it on a curve.
    static constexpr float cellSize = 1.0f;

    void clear();
    // Adds the collider's triangles, placed at `shapeWorld` (its collision object's transform).
    void add(Collider& collider, const btTransform& shapeWorld, const std::vector<btScalar>& vertices,
             const std::vector<int>& indices);
    // Adds any other static object (a box, a trigger volume, a height field) by its bounds: the
    // ray meets it through the caller's own narrow phase, once a ray however many cells it spans.
    void add(btCollisionObject& object);
    // Sorts what was added into the cells; queries see it from here on.
    void build();
    bool empty() const { return _triangles.empty() && _objects.empty(); }

    // The highest point of any triangle listed in the cells under the box from lo to hi (only its
    // x and z count); +infinity where the box reaches past the cells. A body whose bounds stay
    // above it cannot touch the meshes.
    float highestUnder(const btVector3& lo, const btVector3& hi) const;

    // Walks the segment from..to. `best` is the fraction of the nearest hit so far, which the
    // caller lowers as it finds hits: `triangle(collider, fraction, normal)` is offered each
    // triangle hit nearer than `best` (the normal unit length, toward `from`), and
    // `object(collisionObject)` each object whose cells the segment crosses before `best`.
    template <class TriangleHit, class ObjectMet>
    void cast(const btVector3& from, const btVector3& to, const btScalar& best, TriangleHit&& triangle,
              ObjectMet&& object) const;

private:
    // What the ray test needs of a triangle beyond its corners is worked out once, at add.
    struct Triangle {
        btVector3 v0, v1, v2, normal;  // normal: the unnormalised cross product of the edges
        btVector3 unitNormal;
        btScalar plane;      // normal . v0
        btScalar tolerance;  // how far outside an edge a point still hits, scaled as the edge tests are
        Collider* collider;
    };
    struct Bounds {
        float x0, z0, x1, z1;
    };

    // The nearest hit on `triangle` closer than `fraction`, as Bullet's ray test finds it; `normal`
    // is of unit length.
    static bool intersect(const Triangle& triangle, const btVector3& from, const btVector3& to, btScalar& fraction,
                          btVector3& normal);
    void cellRange(const Bounds& bounds, int& c0, int& c1, int& r0, int& r1) const;
    // Offers the cell's objects and the triangles it lists to the callbacks, as cast does.
    template <class TriangleHit, class ObjectMet>
    void visitCell(std::size_t cell, const btVector3& from, const btVector3& to, const btScalar& best,
                   TriangleHit& triangle, ObjectMet& object) const;
    bool meets(std::uint32_t object) const {
        if (_seen[object] == _ray) return false;
        _seen[object] = _ray;
        return true;
    }

    std::vector<Triangle> _triangles;
    std::vector<btCollisionObject*> _objects;
    std::vector<Bounds> _objectBounds;
    std::vector<std::uint32_t> _outside;  // objects reaching beyond the cells: met by every ray
    float _minX = 0.0f, _minZ = 0.0f, _cellSize = cellSize;
    int _columns = 0, _rows = 0;
    // Where a cell's lists start: cell c lists _cellTriangles[_cells[c].triangles ..
    // _cells[c + 1].triangles), and the same for objects. Side by side, a ray reads both starts
    // of its cell from one cache line.
    struct CellStart {
        std::uint32_t triangles, objects;
    };
    std::vector<CellStart> _cells;
    std::vector<std::uint32_t> _cellTriangles, _cellObjects;
    std::vector<float> _cellTop;  // the highest vertex of the triangles listed in each cell
    // Which ray last met each object, so that a ray crossing many of its cells meets it once.
    mutable std::vector<std::uint32_t> _seen;
    mutable std::uint32_t _ray = 0;
};

// Walks the cells the segment's ground track crosses, nearest first, and stops once the nearest
// hit so far lies before the next cell: no later cell can hold a nearer one.
template <class TriangleHit, class ObjectMet>
void StaticMeshGrid::cast(const btVector3& from, const btVector3& to, const btScalar& best, TriangleHit&& triangle,
                          ObjectMet&& object) const {
    if (++_ray == 0) {  // the stamps wrapped: start them afresh
        std::fill(_seen.begin(), _seen.end(), 0u);
        _ray = 1;
    }
    for (std::uint32_t i : _outside)
        if (meets(i)) object(*_objects[i]);
    if (_columns == 0) return;
    // A short ray with both ends over one cell (a wheel's, nearly always) reads that cell alone: a
    // triangle is listed in every cell within a hair of it, so the walk below would meet no other.
    const float fromX = from.x() - _minX, fromZ = from.z() - _minZ, toX = to.x() - _minX, toZ = to.z() - _minZ;
    if (fromX >= 0.0f && fromZ >= 0.0f && toX >= 0.0f && toZ >= 0.0f) {
        const int column = static_cast<int>(fromX / _cellSize), row = static_cast<int>(fromZ / _cellSize);
        if (column < _columns && row < _rows && column == static_cast<int>(toX / _cellSize) &&
            row == static_cast<int>(toZ / _cellSize)) {
            if (best > 0) visitCell(static_cast<std::size_t>(row) * _columns + column, from, to, best, triangle, object);
            return;
        }
    }
    const float dx = to.x() - from.x(), dz = to.z() - from.z();
    // The part of the segment over the cells, as fractions t0..t1.
    float t0 = 0.0f, t1 = 1.0f;
    const float lo[2] = {_minX, _minZ};
    const float hi[2] = {_minX + _columns * _cellSize, _minZ + _rows * _cellSize};
    const float start[2] = {from.x(), from.z()}, delta[2] = {dx, dz};
    for (int a = 0; a < 2; ++a) {
        if (delta[a] == 0.0f) {
            if (start[a] < lo[a] || start[a] > hi[a]) return;
            continue;
        }
        float inverse = 1.0f / delta[a];
        float near = (lo[a] - start[a]) * inverse, far = (hi[a] - start[a]) * inverse;
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
    }
    if (t0 > t1 || t0 >= best) return;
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
    for (;;) {
        visitCell(static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns) + column, from, to, best, triangle,
                  object);
        const float leave = std::min(nextX, nextZ);
        if (leave >= t1 || best <= leave) break;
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
}

template <class TriangleHit, class ObjectMet>
void StaticMeshGrid::visitCell(std::size_t cell, const btVector3& from, const btVector3& to, const btScalar& best,
                               TriangleHit& triangle, ObjectMet& object) const {
    const CellStart& here = _cells[cell];
    const CellStart& next = _cells[cell + 1];
    for (std::uint32_t i = here.objects; i < next.objects; ++i)
        if (meets(_cellObjects[i])) object(*_objects[_cellObjects[i]]);
    for (std::uint32_t i = here.triangles; i < next.triangles; ++i) {
        const Triangle& t = _triangles[_cellTriangles[i]];
        btScalar fraction = best;
        btVector3 normal;
        if (intersect(t, from, to, fraction, normal)) triangle(*t.collider, fraction, normal);
    }
}

}  // namespace dirtline
