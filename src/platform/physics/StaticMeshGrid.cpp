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
constexpr int maxCellsPerSide = 4096;

}  // namespace

void StaticMeshGrid::clear() {
    _triangles.clear();
    _cellStart.clear();
    _cellTriangles.clear();
    _columns = _rows = 0;
}

void StaticMeshGrid::add(Collider& collider, const btTransform& shapeWorld, const std::vector<btScalar>& vertices,
                         const std::vector<int>& indices) {
    auto vertex = [&](int i) {
        return shapeWorld * btVector3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    };
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle t{vertex(indices[i]), vertex(indices[i + 1]), vertex(indices[i + 2]), {}, &collider};
        t.normal = (t.v1 - t.v0).cross(t.v2 - t.v0);
        _triangles.push_back(t);
    }
}

void StaticMeshGrid::build() {
    _cellStart.clear();
    _cellTriangles.clear();
    _columns = _rows = 0;
    if (_triangles.empty()) return;
    float minX = 3.0e38f, minZ = 3.0e38f, maxX = -3.0e38f, maxZ = -3.0e38f;
    for (const Triangle& t : _triangles)
        for (const btVector3* v : {&t.v0, &t.v1, &t.v2}) {
            minX = std::min(minX, v->x());
            maxX = std::max(maxX, v->x());
            minZ = std::min(minZ, v->z());
            maxZ = std::max(maxZ, v->z());
        }
    _minX = minX - boundsSlack;
    _minZ = minZ - boundsSlack;
    float size = cellSize;
    _columns = std::max(1, static_cast<int>(std::ceil((maxX + boundsSlack - _minX) / size)));
    _rows = std::max(1, static_cast<int>(std::ceil((maxZ + boundsSlack - _minZ) / size)));
    if (_columns > maxCellsPerSide || _rows > maxCellsPerSide) {
        float grow = static_cast<float>(std::max(_columns, _rows)) / maxCellsPerSide;
        size *= grow;
        _columns = std::min(maxCellsPerSide, static_cast<int>(std::ceil((maxX + boundsSlack - _minX) / size)));
        _rows = std::min(maxCellsPerSide, static_cast<int>(std::ceil((maxZ + boundsSlack - _minZ) / size)));
    }
    _cellSize = size;

    // Two passes over the same cell ranges: count, then fill.
    auto cellRange = [&](const Triangle& t, int& c0, int& c1, int& r0, int& r1) {
        float x0 = std::min({t.v0.x(), t.v1.x(), t.v2.x()}) - boundsSlack - _minX;
        float x1 = std::max({t.v0.x(), t.v1.x(), t.v2.x()}) + boundsSlack - _minX;
        float z0 = std::min({t.v0.z(), t.v1.z(), t.v2.z()}) - boundsSlack - _minZ;
        float z1 = std::max({t.v0.z(), t.v1.z(), t.v2.z()}) + boundsSlack - _minZ;
        c0 = std::clamp(static_cast<int>(std::floor(x0 / _cellSize)), 0, _columns - 1);
        c1 = std::clamp(static_cast<int>(std::floor(x1 / _cellSize)), 0, _columns - 1);
        r0 = std::clamp(static_cast<int>(std::floor(z0 / _cellSize)), 0, _rows - 1);
        r1 = std::clamp(static_cast<int>(std::floor(z1 / _cellSize)), 0, _rows - 1);
    };
    const std::size_t cells = static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows);
    _cellStart.assign(cells + 1, 0);
    for (const Triangle& t : _triangles) {
        int c0, c1, r0, r1;
        cellRange(t, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++_cellStart[static_cast<std::size_t>(r) * _columns + c + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
    _cellTriangles.resize(_cellStart[cells]);
    std::vector<std::uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
    for (std::uint32_t i = 0; i < _triangles.size(); ++i) {
        int c0, c1, r0, r1;
        cellRange(_triangles[i], c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) _cellTriangles[fill[static_cast<std::size_t>(r) * _columns + c]++] = i;
    }
}

bool StaticMeshGrid::intersect(const Triangle& t, const btVector3& from, const btVector3& to, float& fraction,
                               btVector3& normal) {
    const btVector3& n = t.normal;
    const btScalar plane = n.dot(t.v0);
    const btScalar a = n.dot(from) - plane, b = n.dot(to) - plane;
    if (a * b >= 0) return false;  // both ends on one side, or the segment in the plane
    const btScalar distance = a / (a - b);
    if (!(distance < fraction)) return false;
    // Bullet's tolerance: a point a hair outside an edge still hits.
    const btScalar tolerance = n.length2() * btScalar(-0.0001);
    const btVector3 point = from.lerp(to, distance);
    const btVector3 p0 = t.v0 - point, p1 = t.v1 - point, p2 = t.v2 - point;
    if (p0.cross(p1).dot(n) < tolerance || p1.cross(p2).dot(n) < tolerance || p2.cross(p0).dot(n) < tolerance)
        return false;
    fraction = distance;
    normal = a > 0 ? n : -n;
    return true;
}

}  // namespace dirtline
