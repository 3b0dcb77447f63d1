/*
 * Builds each solid as polygons round the origin, inside a box of side 1, then poses it and writes
 * it as flat triangles. appendTo picks the face builder for the shape, settles which way each face
 * winds, moves its corners and cuts it into triangles for addFlatTriangle. The face builders need
 * not care about winding, but their polygons must be flat and convex with corners in order round
 * the edge. A new shape needs a builder, a name in shapeFromName and a case in appendTo.
 */
#include "content/ModelPrimitive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace dirtline {

namespace {

using Polygon = std::vector<glm::vec3>;

// Points go round the y axis from +x toward +z, and the first is not repeated at the end, so
// callers wrap the index with % segments to close the loop.
std::vector<glm::vec3> ring(int segments, float y, float radius) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < segments; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        points.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    }
    return points;
}

std::vector<Polygon> boxFaces() {
    std::vector<Polygon> faces;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            // The two axes that span the face: for axis 1 (y), u is 2 (z) and v is 0 (x). The four
            // corner pairs below go round the square, so the outline never crosses itself.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Polygon face;
            for (auto [du, dv] : std::array<std::pair<float, float>, 4>{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}}) {
                glm::vec3 p(0.0f);
                p[axis] = side;
                p[u] = du;
                p[v] = dv;
                face.push_back(p);
            }
            faces.push_back(face);
        }
    return faces;
}

std::vector<Polygon> wedgeFaces() {
    // Cross-section in (y, z): bottom back, bottom front, top back; extruded along x.
    const std::array<glm::vec2, 3> yz{{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}}};
    std::vector<Polygon> faces;
    for (float x : {-0.5f, 0.5f}) faces.push_back({{x, yz[0].x, yz[0].y}, {x, yz[1].x, yz[1].y}, {x, yz[2].x, yz[2].y}});
    // Each edge of the cross-section becomes a rectangle: the bottom for i = 0, the slope for 1,
    // the back for 2. In these vec2s, .x holds the y coordinate and .y holds z.
    for (int i = 0; i < 3; ++i) {
        const glm::vec2& a = yz[static_cast<std::size_t>(i)];
        const glm::vec2& b = yz[static_cast<std::size_t>((i + 1) % 3)];
        faces.push_back({{-0.5f, a.x, a.y}, {0.5f, a.x, a.y}, {0.5f, b.x, b.y}, {-0.5f, b.x, b.y}});
    }
    return faces;
}

std::vector<Polygon> roundFaces(int segments, float topRadius) {
    std::vector<glm::vec3> bottom = ring(segments, -0.5f, 0.5f);
    std::vector<Polygon> faces{bottom};
    // With no width at the top, the upper ring would shrink to a point and half of each side quad
    // would have no area. Triangles to an apex avoid that: 8 segments give 9 faces here, against
    // 10 with a top.
    if (topRadius <= 0.0f) {
        const glm::vec3 apex(0.0f, 0.5f, 0.0f);
        for (int i = 0; i < segments; ++i)
            faces.push_back({bottom[static_cast<std::size_t>(i)], bottom[static_cast<std::size_t>((i + 1) % segments)], apex});
        return faces;
    }
    std::vector<glm::vec3> top = ring(segments, 0.5f, topRadius);
    faces.push_back(top);
    for (int i = 0; i < segments; ++i) {
        auto j = static_cast<std::size_t>(i), k = static_cast<std::size_t>((i + 1) % segments);
        faces.push_back({bottom[j], bottom[k], top[k], top[j]});
    }
    return faces;
}

std::vector<Polygon> sphereFaces(int detail) {
    // The golden ratio, which makes the twelve corners below those of a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> v{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> tris{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (glm::vec3& p : v) p = glm::normalize(p);
    // Each level cuts a triangle into four, three at the corners and one in the middle, so 20
    // faces become 80 and then 320.
    for (int level = 0; level < detail; ++level) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            // Ordering the pair lets both triangles on an edge find the same midpoint, whichever
            // way each one runs along it.
            auto key = std::minmax(a, b);
            if (auto it = middles.find(key); it != middles.end()) return it->second;
            v.push_back(glm::normalize(v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(b)]));
            return middles[key] = static_cast<int>(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (auto [a, b, c] : tris) {
            const int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            finer.push_back({a, ab, ca});
            finer.push_back({b, bc, ab});
            finer.push_back({c, ca, bc});
            finer.push_back({ab, bc, ca});
        }
        tris = std::move(finer);
    }
    std::vector<Polygon> faces;
    for (auto [a, b, c] : tris)
        faces.push_back({v[static_cast<std::size_t>(a)] * 0.5f, v[static_cast<std::size_t>(b)] * 0.5f,
                         v[static_cast<std::size_t>(c)] * 0.5f});
    return faces;
}

}  // namespace

// Names must match exactly, capitals included; for an unknown one `out` is left as it was.
bool ModelPrimitive::shapeFromName(const std::string& name, Shape& out) {
    static const std::map<std::string, Shape> names{{"box", Shape::Box},   {"wedge", Shape::Wedge},
                                                    {"cylinder", Shape::Cylinder}, {"cone", Shape::Cone},
                                                    {"sphere", Shape::Sphere}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

void ModelPrimitive::addFlatTriangle(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                     const Color& color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float length = glm::length(n);
    // A triangle with no area has a zero cross product, and dividing by its length would give NaN
    // normals; it gets an upward one instead.
    n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // Taken before the corners are added, so it is the index of the first: 0 in an empty mesh, 3
    // for the next triangle.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec3& p : {a, b, c}) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        mesh.colors.push_back(color);
    }
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2});
}

void ModelPrimitive::appendTo(Mesh& mesh, const glm::mat4& placement) const {
    std::vector<Polygon> faces;
    switch (shape) {
        case Shape::Box: faces = boxFaces(); break;
        case Shape::Wedge: faces = wedgeFaces(); break;
        case Shape::Cylinder: faces = roundFaces(segments, 0.5f); break;
        case Shape::Cone: faces = roundFaces(segments, 0.5f * top); break;
        case Shape::Sphere: faces = sphereFaces(detail); break;
    }
    // Every shape is convex, so a face faces outward when its normal points away from the centre
    // of the unit shape; orient each face that way once here rather than by hand in each table.
    glm::vec3 centre(0.0f);
    // The wedge fills only half its box and its slope passes through the origin, where the test
    // below would give 0 and decide nothing. The mean of its cross-section's corners lies inside:
    // (-0.5 - 0.5 + 0.5) / 3 = -1/6 in both y and z.
    if (shape == Shape::Wedge) centre = glm::vec3(0.0f, -1.0f / 6.0f, -1.0f / 6.0f);
    // Read from the right: size first, along the solid's own axes, then its turn, its position and
    // last the placement.
    const glm::mat4 m = placement * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(eulerDegrees(rotation)) *
                        glm::scale(glm::mat4(1.0f), size);
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (Polygon& face : faces) {
        glm::vec3 faceCentre(0.0f);
        for (const glm::vec3& p : face) faceCentre += p;
        faceCentre /= static_cast<float>(face.size());
        glm::vec3 n = glm::cross(face[1] - face[0], face[2] - face[0]);
        // The test runs on the unmoved shape. A mirroring matrix turns the winding over, so in
        // that case faces are left pointing inward here and come out facing outward once moved.
        if ((glm::dot(n, faceCentre - centre) < 0.0f) != mirrored) std::reverse(face.begin(), face.end());
        std::vector<glm::vec3> world;
        for (const glm::vec3& p : face) world.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
        // A fan from corner 0: a quad gives (0, 1, 2) and (0, 2, 3), an 8-sided cap six triangles.
        // Normals are taken from the moved corners, so uneven sizes need no correction.
        for (std::size_t i = 1; i + 1 < world.size(); ++i) addFlatTriangle(mesh, world[0], world[i], world[i + 1], color);
    }
}

}  // namespace dirtline
