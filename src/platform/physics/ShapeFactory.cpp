/*
 * Rebuilds a collider's Bullet shape inside its state and tests points against the finished
 * solids. The build step reads the kind already stored in the state, clears the previous result,
 * records the centre offset and a key of the fields, then hands over to one builder per kind.
 * Boxes, spheres and capsules also get a volume and inertia, while meshes and height fields get
 * neither and instead keep their own copy of the data that Bullet points into. A builder that
 * refuses its input logs why and returns false, leaving the state without a shape.
 */
#include "platform/physics/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
// Smallest half extent or radius a solid may have. A zero size or scale therefore still gives a
// volume above zero, which the capsule's mass shares divide by.
constexpr float minExtent = 1e-4f;
// How far outside a solid shape a ray may start and still count as starting inside it: a probe
// placed on its own body's surface by float arithmetic must not hit that body.
constexpr float insideTolerance = 1e-4f;

void fail(const Collider& c, const std::string& what) {
    Log::error(std::string(c.typeName()) + " on '" + c.gameObject().path() + "': " + what);
}

btMatrix3x3 diagonal(float x, float y, float z) { return btMatrix3x3(x, 0, 0, 0, y, 0, 0, 0, z); }

// Works on the absolute scaled size, so a mirrored object gets an ordinary box. The inertia is for
// a mass of 1: a box of 1 x 1 x 1 gives (1 + 1) / 12 = 1/6 on each axis.
bool buildBox(const BoxCollider& box, const glm::vec3& scale, Collider::State& s) {
    glm::vec3 size = glm::max(glm::abs(box.size * scale), glm::vec3(2.0f * minExtent));
    glm::vec3 half = size * 0.5f;
    auto shape = std::make_unique<btBoxShape>(physics::toBt(half));
    // Bullet's default margin rounds the corners by 4 cm; keep it well inside small boxes.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    s.shape = std::move(shape);
    s.volume = size.x * size.y * size.z;
    s.unitInertia = diagonal((size.y * size.y + size.z * size.z) / 12.0f, (size.x * size.x + size.z * size.z) / 12.0f,
                             (size.x * size.x + size.y * size.y) / 12.0f);
    return true;
}

// A Bullet sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
// 1) becomes a sphere of radius 1.
bool buildSphere(const SphereCollider& sphere, const glm::vec3& scale, Collider::State& s) {
    glm::vec3 a = glm::abs(scale);
    float r = std::max(std::abs(sphere.radius) * std::max({a.x, a.y, a.z}), minExtent);
    s.shape = std::make_unique<btSphereShape>(r);
    s.volume = 4.0f / 3.0f * pi * r * r * r;
    float i = 0.4f * r * r;
    s.unitInertia = diagonal(i, i, i);
    return true;
}

bool buildCapsule(const CapsuleCollider& capsule, const glm::vec3& scale, Collider::State& s) {
    if (capsule.direction < 0 || capsule.direction > 2) {
        fail(capsule, "direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(capsule.direction));
        return false;
    }
    int axis = capsule.direction;
    glm::vec3 a = glm::abs(scale);
    // The radius follows the larger scale of the two axes across the capsule; for direction 1
    // these are z and x.
    float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    float r = std::max(std::abs(capsule.radius) * across, minExtent);
    // The collider's height runs from tip to tip, Bullet's only between the cap centres: height 2
    // and radius 0.5 leave 1. A height under two radii leaves 0, which is a sphere.
    float h = std::max(std::abs(capsule.height) * a[axis] - 2.0f * r, 0.0f);  // the straight part
    if (axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (axis == 1)
        s.shape = std::make_unique<btCapsuleShape>(r, h);
    else
        s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    // A cylinder and two half spheres of one density.
    float vc = pi * r * r * h, vs = 4.0f / 3.0f * pi * r * r * r;
    s.volume = vc + vs;
    float mc = vc / s.volume, ms = vs / s.volume;
    float along = mc * r * r / 2.0f + ms * 0.4f * r * r;
    // The last bracket moves the half spheres out to the ends of the straight part, each with its
    // centroid 3r/8 beyond the flat face. With r = 0.5 and h = 1 the mass shares are 0.6 and 0.4,
    // giving 0.115 along the axis and 0.6 * 0.1458 + 0.4 * 0.5375 = 0.3025 across it.
    float perp = mc * (h * h / 12.0f + r * r / 4.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
    glm::vec3 moments(perp);
    moments[axis] = along;
    s.unitInertia = diagonal(moments.x, moments.y, moments.z);
    return true;
}

bool buildMesh(const MeshCollider& mesh, const glm::vec3& scale, Collider::State& s) {
    if (mesh.triangles.empty() || mesh.triangles.size() % 3 != 0) {
        fail(mesh,
             "needs whole triangles (three indices each), has " + std::to_string(mesh.triangles.size()) + " indices");
        return false;
    }
    // Bullet reads vertices through these indices without a range check, so each one is checked
    // before anything is copied.
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i)
        if (mesh.triangles[i] < 0 || static_cast<std::size_t>(mesh.triangles[i]) >= mesh.vertices.size()) {
            fail(mesh, "index " + std::to_string(mesh.triangles[i]) + " at " + std::to_string(i) +
                           " is out of range (" + std::to_string(mesh.vertices.size()) + " vertices)");
            return false;
        }
    s.vertexData.clear();
    for (const glm::vec3& v : mesh.vertices) {
        // The scale keeps its sign here, unlike in the solids, so a negative scale mirrors the
        // mesh.
        glm::vec3 p = v * scale;
        s.vertexData.insert(s.vertexData.end(), {p.x, p.y, p.z});
    }
    s.indexData = mesh.triangles;
    // Bullet stores these pointers, not the data: vertexData and indexData must not be resized or
    // freed while the shape lives. Strides are in bytes, and PHY_FLOAT relies on btScalar being
    // float.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(s.indexData.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.indexData.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.vertexData.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    s.mesh = std::make_unique<btTriangleIndexVertexArray>();
    s.mesh->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds its bounding tree from the vertices at once, so the arrays must be
    // filled by now.
    s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
    return true;
}

bool buildHeightField(const HeightFieldCollider& field, const glm::vec3& scale, Collider::State& s) {
    if (field.columns < 2 || field.rows < 2) {
        fail(field, "needs at least 2 columns and 2 rows, has " + std::to_string(field.columns) + " x " +
                        std::to_string(field.rows));
        return false;
    }
    std::size_t count = static_cast<std::size_t>(field.columns) * static_cast<std::size_t>(field.rows);
    if (field.heights.size() != count) {
        fail(field,
             "has " + std::to_string(field.heights.size()) + " heights for " + std::to_string(count) + " samples");
        return false;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(field.cellSize > 0.0f) || !std::isfinite(field.cellSize)) {
        fail(field, "cellSize must be positive");
        return false;
    }
    if (!std::all_of(field.heights.begin(), field.heights.end(), [](float h) { return std::isfinite(h); })) {
        fail(field, "heights must be finite numbers");
        return false;
    }
    // The shape reads its samples from this copy for as long as it lives, so later edits to the
    // collider's heights do not reach it until a rebuild.
    s.heightData = field.heights;
    auto [lo, hi] = std::minmax_element(s.heightData.begin(), s.heightData.end());
    float minH = *lo, maxH = *hi;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(field.columns, field.rows, s.heightData.data(), minH, maxH,
                                                             1, false);
    glm::vec3 a = glm::abs(scale);
    glm::vec3 cell(field.cellSize * a.x, a.y, field.cellSize * a.z);
    shape->setLocalScaling(physics::toBt(cell));
    s.shape = std::move(shape);
    // Bullet centres a height field on its bounds; shift it so that sample (0, 0) sits at the origin.
    glm::vec3 shift(0.5f * static_cast<float>(field.columns - 1) * cell.x, 0.5f * (minH + maxH) * cell.y,
                    0.5f * static_cast<float>(field.rows - 1) * cell.z);
    // Added to the centre offset that build has already set, not assigned over it. For 3 x 5
    // samples, cell size 2, heights 1 to 4 and scale 1, the shift is (2, 2.5, 4).
    s.shapeOffset.setOrigin(s.shapeOffset.getOrigin() + physics::toBt(shift));
    return true;
}

}  // namespace

// Whatever fails the four casts counts as a height field, and later static casts trust that
// answer, so a new collider type needs its own test here.
ShapeKind ShapeFactory::kindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    if (dynamic_cast<const MeshCollider*>(&c)) return ShapeKind::Mesh;
    return ShapeKind::HeightField;
}

// Scale is not part of the key. Meshes and height fields enter their array sizes, not the
// contents, so changing a value in place leaves the key equal.
ShapeKey ShapeFactory::keyOf(const Collider& c, ShapeKind kind) {
    ShapeKey k;
    k.center = c.center;
    k.trigger = c.isTrigger;
    switch (kind) {
        case ShapeKind::Box:
            k.dims = static_cast<const BoxCollider&>(c).size;
            break;
        case ShapeKind::Sphere:
            k.dims.x = static_cast<const SphereCollider&>(c).radius;
            break;
        case ShapeKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            k.dims = glm::vec3(capsule.radius, capsule.height, static_cast<float>(capsule.direction));
            break;
        }
        case ShapeKind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            k.count0 = mesh.vertices.size();
            k.count1 = mesh.triangles.size();
            break;
        }
        case ShapeKind::HeightField: {
            const auto& field = static_cast<const HeightFieldCollider&>(c);
            k.dims = glm::vec3(static_cast<float>(field.columns), static_cast<float>(field.rows), field.cellSize);
            k.count0 = field.heights.size();
            break;
        }
    }
    return k;
}

bool ShapeFactory::build(Collider& c, const glm::vec3& scale) {
    Collider::State& s = *c.state();
    // The shape goes before the mesh because a mesh shape points into it.
    s.shape.reset();
    s.mesh.reset();
    s.volume = 0.0f;
    s.unitInertia = btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The centre takes the signed scale, so mirroring an object moves an off-centre collider to
    // the other side.
    s.shapeOffset = btTransform(btQuaternion::getIdentity(), physics::toBt(c.center * scale));
    s.key = keyOf(c, s.kind);
    switch (s.kind) {
        case ShapeKind::Box:
            return buildBox(static_cast<const BoxCollider&>(c), scale, s);
        case ShapeKind::Sphere:
            return buildSphere(static_cast<const SphereCollider&>(c), scale, s);
        case ShapeKind::Capsule:
            return buildCapsule(static_cast<const CapsuleCollider&>(c), scale, s);
        case ShapeKind::Mesh:
            return buildMesh(static_cast<const MeshCollider&>(c), scale, s);
        case ShapeKind::HeightField:
            return buildHeightField(static_cast<const HeightFieldCollider&>(c), scale, s);
    }
    return false;
}

// The state's shapeOffset is not applied here, so shapeWorld must already include it. Scale needs
// no handling, being built into the shape's dimensions.
bool ShapeFactory::contains(const Collider::State& s, const btTransform& shapeWorld, const btVector3& point) {
    if (!s.shape || s.kind == ShapeKind::Mesh || s.kind == ShapeKind::HeightField) return false;  // no inside
    btVector3 p = shapeWorld.invXform(point);
    switch (s.kind) {
        case ShapeKind::Box: {
            btVector3 half = static_cast<const btBoxShape&>(*s.shape).getHalfExtentsWithMargin();
            return std::abs(p.x()) <= half.x() + insideTolerance && std::abs(p.y()) <= half.y() + insideTolerance &&
                   std::abs(p.z()) <= half.z() + insideTolerance;
        }
        case ShapeKind::Sphere: {
            float r = static_cast<const btSphereShape&>(*s.shape).getRadius() + insideTolerance;
            return p.length2() <= r * r;
        }
        case ShapeKind::Capsule: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*s.shape);
            int axis = capsule.getUpAxis();
            float half = capsule.getHalfHeight();
            btVector3 q = p;
            // Subtracting the nearest point of the core segment leaves the offset to compare with
            // the radius. With radius 0.5 and half height 0.5 along y, the point (0.3, 0.8, 0)
            // leaves (0.3, 0.3, 0), and 0.18 is under 0.25, so it is inside.
            q[axis] -= std::clamp(p[axis], -half, half);
            float r = capsule.getRadius() + insideTolerance;
            return q.length2() <= r * r;
        }
        case ShapeKind::Mesh:
        case ShapeKind::HeightField:
            return false;
    }
    return false;
}

}  // namespace dirtline
