#include "platform/physics/StaticMeshGrid.h"

#include <algorithm>
#include <cmath>

namespace dirtline {
namespace {

// A triangle is listed in the cells a little beyond its bounds: the edge test below takes points
// a hair outside the triangle, and a ray through such a point must find it in its cell too.
constexpr float boundsSlack = 0.01f;
// Cells beyond this many a side would make a huge, nearly empty grid of a world spread far
// apart; the cells grow instead.
constexpr int maxCellsPerSide = 1024;

}  // namespace

void StaticMeshGrid::clear() {
    _triangles.clear();
    _objects.clear();
    _objectBounds.clear();
    _outside.clear();
    _cells.clear();
    _cellTriangles.clear();
    _cellObjects.clear();
    _columns = _rows = 0;
}

void StaticMeshGrid::add(Collider& collider, const btTransform& shapeWorld, const std::vector<btScalar>& vertices,
                         const std::vector<int>& indices) {
    auto vertex = [&](int i) {
        return shapeWorld * btVector3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    };
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle t{vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2]), {}, {}, 0, 0, &collider};
        t.normal = (t.v1 - t.v0).cross(t.v2 - t.v0);
        // A degenerate triangle has no normal to scale; no ray passes its plane test anyway.
        t.unitNormal = t.normal.length2() > 0 ? t.normal.normalized() : t.normal;
        t.plane = t.normal.dot(t.v0);
        // Bullet's tolerance: a point a hair outside an edge still hits.
        t.tolerance = t.normal.length2() * btScalar(-0.0001);
        _triangles.push_back(t);
    }
}

void StaticMeshGrid::add(btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    _objects.push_back(&object);
    _objectBounds.push_back({lo.x() - boundsSlack, lo.z() - boundsSlack, hi.x() + boundsSlack, hi.z() + boundsSlack});
}

void StaticMeshGrid::cellRange(const Bounds& b, int& c0, int& c1, int& r0, int& r1) const {
    c0 = std::clamp(static_cast<int>(std::floor((b.x0 - _minX) / _cellSize)), 0, _columns - 1);
    c1 = std::clamp(static_cast<int>(std::floor((b.x1 - _minX) / _cellSize)), 0, _columns - 1);
    r0 = std::clamp(static_cast<int>(std::floor((b.z0 - _minZ) / _cellSize)), 0, _rows - 1);
    r1 = std::clamp(static_cast<int>(std::floor((b.z1 - _minZ) / _cellSize)), 0, _rows - 1);
}

void StaticMeshGrid::build() {
    _cells.clear();
    _cellTriangles.clear();
    _cellObjects.clear();
    _outside.clear();
    _seen.assign(_objects.size(), 0u);
    _ray = 0;
    _columns = _rows = 0;

    std::vector<Bounds> triangleBounds;
    triangleBounds.reserve(_triangles.size());
    for (const Triangle& t : _triangles)
        triangleBounds.push_back({std::min({t.v0.x(), t.v1.x(), t.v2.x()}) - boundsSlack,
                                  std::min({t.v0.z(), t.v1.z(), t.v2.z()}) - boundsSlack,
                                  std::max({t.v0.x(), t.v1.x(), t.v2.x()}) + boundsSlack,
                                  std::max({t.v0.z(), t.v1.z(), t.v2.z()}) + boundsSlack});
    // The cells cover the ground's triangles; a world without any covers its objects instead.
    // Objects reaching past the cells (a wide kill volume under a track) are met by every ray.
    const std::vector<Bounds>& covered = triangleBounds.empty() ? _objectBounds : triangleBounds;
    if (covered.empty()) return;
    Bounds all{3.0e38f, 3.0e38f, -3.0e38f, -3.0e38f};
    for (const Bounds& b : covered)
        all = {std::min(all.x0, b.x0), std::min(all.z0, b.z0), std::max(all.x1, b.x1), std::max(all.z1, b.z1)};
    _minX = all.x0;
    _minZ = all.z0;
    const float width = all.x1 - all.x0, depth = all.z1 - all.z0;
    _cellSize = std::max({cellSize, width / maxCellsPerSide, depth / maxCellsPerSide});
    _columns = std::clamp(static_cast<int>(std::ceil(width / _cellSize)), 1, maxCellsPerSide);
    _rows = std::clamp(static_cast<int>(std::ceil(depth / _cellSize)), 1, maxCellsPerSide);
    const float maxX = _minX + _columns * _cellSize, maxZ = _minZ + _rows * _cellSize;

    const std::size_t cells = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
    // Counts, then fills, the cells `cellsOf(item, visit)` hands each item.
    auto sort = [&](const std::vector<std::uint32_t>& items, auto cellsOf, std::vector<std::uint32_t>& start,
                    std::vector<std::uint32_t>& lists) {
        start.assign(cells + 1, 0);
        for (std::uint32_t i : items) cellsOf(i, [&](std::size_t cell) { ++start[cell + 1]; });
        for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
        lists.resize(start[cells]);
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::uint32_t i : items) cellsOf(i, [&](std::size_t cell) { lists[fill[cell]++] = i; });
    };
    auto boundsCells = [&](std::uint32_t i, auto visit) {
        int c0, c1, r0, r1;
        cellRange(_objectBounds[i], c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) visit(static_cast<std::size_t>(r) * _columns + c);
    };
    // A long road quad crossing the cells on a slant has bounds far wider than itself, so a
    // triangle goes only in the cells it covers seen from above (with the slack): row by row,
    // from the x extent of its part within the row's band.
    auto triangleCells = [&](std::uint32_t i, auto visit) {
        const Triangle& t = _triangles[i];
        const btVector3* v[3] = {&t.v0, &t.v1, &t.v2};
        int c0, c1, r0, r1;
        cellRange(triangleBounds[i], c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r) {
            const float z0 = _minZ + static_cast<float>(r) * _cellSize - boundsSlack, z1 = z0 + _cellSize + 2 * boundsSlack;
            float lo = 3.0e38f, hi = -3.0e38f;
            for (int k = 0; k < 3; ++k) {
                const btVector3& p = *v[k];
                const btVector3& q = *v[(k + 1) % 3];
                if (p.z() >= z0 && p.z() <= z1) lo = std::min(lo, p.x()), hi = std::max(hi, p.x());
                for (float z : {z0, z1})
                    if ((p.z() - z) * (q.z() - z) < 0) {
                        const float x = p.x() + (z - p.z()) / (q.z() - p.z()) * (q.x() - p.x());
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
            }
            if (lo > hi) continue;
            const int from = std::max(c0, static_cast<int>(std::floor((lo - boundsSlack - _minX) / _cellSize)));
            const int to = std::min(c1, static_cast<int>(std::floor((hi + boundsSlack - _minX) / _cellSize)));
            for (int c = from; c <= to; ++c) visit(static_cast<std::size_t>(r) * _columns + c);
        }
    };
    std::vector<std::uint32_t> triangles(_triangles.size()), inside;
    for (std::uint32_t i = 0; i < triangles.size(); ++i) triangles[i] = i;
    for (std::uint32_t i = 0; i < _objects.size(); ++i) {
        const Bounds& b = _objectBounds[i];
        bool within = b.x0 >= _minX && b.z0 >= _minZ && b.x1 <= maxX && b.z1 <= maxZ;
        (within ? inside : _outside).push_back(i);
    }
    std::vector<std::uint32_t> triangleStart, objectStart;
    sort(triangles, triangleCells, triangleStart, _cellTriangles);
    sort(inside, boundsCells, objectStart, _cellObjects);
    _cells.resize(cells + 1);
    for (std::size_t c = 0; c <= cells; ++c) _cells[c] = {triangleStart[c], objectStart[c]};
    _cellTop.assign(cells, -3.0e38f);
    for (std::size_t c = 0; c < cells; ++c)
        for (std::uint32_t i = _cells[c].triangles; i < _cells[c + 1].triangles; ++i) {
            const Triangle& t = _triangles[_cellTriangles[i]];
            _cellTop[c] = std::max({_cellTop[c], t.v0.y(), t.v1.y(), t.v2.y()});
        }
}

float StaticMeshGrid::highestUnder(const btVector3& lo, const btVector3& hi) const {
    constexpr float unknown = 3.0e38f;
    if (_columns == 0) return _triangles.empty() ? -unknown : unknown;
    if (lo.x() < _minX || lo.z() < _minZ || hi.x() > _minX + _columns * _cellSize ||
        hi.z() > _minZ + _rows * _cellSize)
        return unknown;
    int c0, c1, r0, r1;
    cellRange({lo.x(), lo.z(), hi.x(), hi.z()}, c0, c1, r0, r1);
    float top = -unknown;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) top = std::max(top, _cellTop[static_cast<std::size_t>(r) * _columns + c]);
    return top;
}

bool StaticMeshGrid::intersect(const Triangle& t, const btVector3& from, const btVector3& to, btScalar& fraction,
                               btVector3& normal) {
    const btVector3& n = t.normal;
    const btScalar a = n.dot(from) - t.plane, b = n.dot(to) - t.plane;
    if (a * b >= 0) return false;  // both ends on one side, or the segment in the plane
    const btScalar distance = a / (a - b);
    if (!(distance < fraction)) return false;
    const btScalar tolerance = t.tolerance;
    const btVector3 point = from.lerp(to, distance);
    const btVector3 p0 = t.v0 - point, p1 = t.v1 - point, p2 = t.v2 - point;
    if (p0.cross(p1).dot(n) < tolerance || p1.cross(p2).dot(n) < tolerance || p2.cross(p0).dot(n) < tolerance)
        return false;
    fraction = distance;
    normal = a > 0 ? t.unitNormal : -t.unitNormal;
    return true;
}

}  // namespace dirtline
