/*
 * Reduces each piece of scenery to a stack of boxes, files the pieces in a grid over the ground
 * and answers segment queries against them. Until gather has run there are no pieces, so queries
 * find nothing and fades do nothing. In each update fadeAlong marks the pieces in the way, then
 * updateFades moves their alpha and clears the marks. The two share _changing, which holds a piece
 * while it is marked or not fully opaque.
 */
#include "cameras/SceneryOccluders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

namespace {

constexpr int slices = 6;
constexpr float cellSize = 16.0f;

// Puts x in the upper 32 bits and z in the lower. Without the mask a negative z would carry its
// sign bits into the x half and mix up the cells.
std::int64_t cellKey(std::int64_t x, std::int64_t z) { return (x << 32) ^ (z & 0xffffffff); }
// Rounds down rather than toward zero: -1 lies in cell -1 and 1 in cell 0, so the cells on both
// sides of the origin keep the same width.
std::int64_t cellOf(float v) { return static_cast<std::int64_t>(std::floor(v / cellSize)); }

// What the track's dressing names its groups and gates.
bool underDecorations(const GameObject& object) {
    // The search starts at the parent, so an object that is itself named "Decorations" does not
    // count.
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        if (t->gameObject().name() == "Decorations") return true;
    return false;
}

// The slab test of a segment against one box: the entry distance, or nothing.
std::optional<float> enterBox(const glm::vec3& origin, const glm::vec3& direction, float length, const glm::vec3& min,
                              const glm::vec3& max) {
    // Starting at 0 keeps what lies behind the origin out; a segment that begins inside the box
    // enters it at 0.
    float near = 0.0f, far = length;
    for (int a = 0; a < 3; ++a) {
        // Parallel to this pair of faces the division below would blow up, and the origin alone
        // decides whether the segment lies between them.
        if (std::abs(direction[a]) < 1e-9f) {
            if (origin[a] < min[a] || origin[a] > max[a]) return std::nullopt;
            continue;
        }
        float t1 = (min[a] - origin[a]) / direction[a], t2 = (max[a] - origin[a]) / direction[a];
        if (t1 > t2) std::swap(t1, t2);
        // The segment is in the box only while it is between all three pairs of faces: spans 3 to
        // 5 and 4 to 9 leave 4 to 5, so it enters at 4. An empty overlap is a miss.
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    return near;
}

bool inside(const glm::vec3& p, const glm::vec3& min, const glm::vec3& max) {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
}

}  // namespace

// Slices are equally high: a model from 0 to 12 gets six of 2 each. A mesh without vertices gives
// a shape without slices, which gather leaves out.
std::shared_ptr<const SceneryOccluders::Shape> SceneryOccluders::shapeOf(const std::vector<glm::vec3>& vertices,
                                                                         const std::vector<std::uint32_t>& triangles) {
    auto shape = std::make_shared<Shape>();
    if (vertices.empty()) return shape;
    shape->min = shape->max = vertices[0];
    for (const glm::vec3& v : vertices) shape->min = glm::min(shape->min, v), shape->max = glm::max(shape->max, v);
    const float bottom = shape->min.y, step = (shape->max.y - shape->min.y) / slices;
    constexpr float big = std::numeric_limits<float>::max();
    // Boxes start inside out, so the first triangle sets both corners and a slice that no triangle
    // reaches can be told apart at the end.
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes(slices, {glm::vec3(big), glm::vec3(-big)});
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec3 &a = vertices[triangles[i]], &b = vertices[triangles[i + 1]], &c = vertices[triangles[i + 2]];
        const glm::vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        for (int s = 0; s < slices; ++s) {
            const float from = bottom + step * static_cast<float>(s), to = from + step;
            if (step > 0.0f && (hi.y < from || lo.y > to)) continue;
            auto& [min, max] = boxes[static_cast<std::size_t>(s)];
            // Only the height is cut to the slice; x and z take the whole triangle's extent. The
            // box may thus be wider than the surface in it, but never narrower.
            min = glm::min(min, glm::vec3(lo.x, std::max(lo.y, from), lo.z));
            max = glm::max(max, glm::vec3(hi.x, std::min(hi.y, to), hi.z));
        }
    }
    for (const auto& box : boxes)
        if (box.first.x <= box.second.x) shape->slices.push_back(box);
    return shape;
}

void SceneryOccluders::gather(Engine& engine) {
    if (_gathered) return;
    // Set before the model library is looked up, so a scene without one stays without pieces and
    // is not searched again.
    _gathered = true;
    auto* models = engine.system<ModelLibrary>();
    if (!models) return;
    std::map<std::string, std::shared_ptr<const Shape>, std::less<>> shapes;
    for (MeshFilter* filter : engine.FindObjectsOfType<MeshFilter>()) {
        GameObject& object = filter->gameObject();
        if (filter->model.empty()) continue;
        const bool gate = object.name() == "Gate";
        if (!gate && !underDecorations(object)) continue;
        // Pieces with the same model share one shape. A model that is not found leaves a null
        // entry here, so the next piece naming it looks again.
        auto& shape = shapes[filter->model];
        if (!shape) {
            std::shared_ptr<const Mesh> mesh = models->find(filter->model);
            if (!mesh) continue;
            shape = shapeOf(mesh->vertices, mesh->triangles);
        }
        if (shape->slices.empty()) continue;
        Piece piece;
        piece.object = &object;
        piece.renderer = object.GetComponent<MeshRenderer>();
        piece.shape = shape;
        const glm::mat4 toWorld = object.transform().localToWorldMatrix();
        piece.worldToLocal = glm::inverse(toWorld);
        const glm::vec3 corner[2] = {shape->min, shape->max};
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int k = 0; k < 8; ++k) {
            // The three bits of k pick the corner: 5 is binary 101, so the largest x, the smallest
            // y and the largest z. All eight are needed because a turned box may have its world
            // extremes at any of them.
            const glm::vec3 p(toWorld * glm::vec4(corner[k & 1].x, corner[(k >> 1) & 1].y, corner[(k >> 2) & 1].z, 1));
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        piece.centre = (lo + hi) * 0.5f;
        piece.radius = glm::length(hi - lo) * 0.5f;
        piece.passable = gate;
        if (piece.renderer) {
            // The renderer's look before any fade; apply works from these values, so repeated
            // fades do not add up.
            piece.tint = piece.renderer->color;
            piece.wasTransparent = piece.renderer->transparent;
        }
        const auto index = static_cast<std::uint32_t>(_pieces.size());
        // Files the piece under each cell that the square around its sphere touches: centre 10 and
        // radius 8 span 2 to 18, so cells 0 and 1 on that axis.
        for (std::int64_t x = cellOf(piece.centre.x - piece.radius); x <= cellOf(piece.centre.x + piece.radius); ++x)
            for (std::int64_t z = cellOf(piece.centre.z - piece.radius); z <= cellOf(piece.centre.z + piece.radius); ++z)
                _cells[cellKey(x, z)].push_back(index);
        _pieces.push_back(std::move(piece));
    }
    // Zero means not visited yet, as near raises _query before its first comparison.
    _seen.assign(_pieces.size(), 0);
}

// A piece may be filed in several cells; the query number in _seen keeps it to one visit. The
// visitor must not start another near, which would change _query in the middle of this walk.
void SceneryOccluders::near(const glm::vec3& origin, const glm::vec3& direction, float length,
                            const std::function<void(std::size_t)>& visit) const {
    if (_pieces.empty()) return;
    ++_query;
    auto cell = [&](std::int64_t x, std::int64_t z) {
        auto it = _cells.find(cellKey(x, z));
        if (it == _cells.end()) return;
        for (std::uint32_t i : it->second)
            if (_seen[i] != _query) {
                _seen[i] = _query;
                visit(i);
            }
    };
    // The cells under the segment in order (a grid walk over the ground plane).
    std::int64_t x = cellOf(origin.x), z = cellOf(origin.z);
    const std::int64_t lastX = cellOf(origin.x + direction.x * length), lastZ = cellOf(origin.z + direction.z * length);
    const int stepX = direction.x > 0 ? 1 : -1, stepZ = direction.z > 0 ? 1 : -1;
    constexpr float never = std::numeric_limits<float>::max();
    // Distance along the segment to the first cell border on one axis: from 10 in cell 0 with
    // direction 0.5 the border at 16 is 12 away, and later ones follow every 32.
    auto firstCross = [](float from, float d, std::int64_t c, int step) {
        if (std::abs(d) < 1e-9f) return never;
        const float edge = static_cast<float>(c + (step > 0 ? 1 : 0)) * cellSize;
        return (edge - from) / d;
    };
    float nextX = firstCross(origin.x, direction.x, x, stepX), nextZ = firstCross(origin.z, direction.z, z, stepZ);
    const float everyX = std::abs(direction.x) < 1e-9f ? never : cellSize / std::abs(direction.x);
    const float everyZ = std::abs(direction.z) < 1e-9f ? never : cellSize / std::abs(direction.z);
    cell(x, z);
    while (x != lastX || z != lastZ) {
        if (nextX < nextZ) {
            // Ends the walk by length as well, in case rounding leads it past the last cell.
            if (nextX > length) break;
            x += stepX;
            nextX += everyX;
        } else {
            if (nextZ > length) break;
            z += stepZ;
            nextZ += everyZ;
        }
        cell(x, z);
    }
}

// Tests from cheap to costly: bounding sphere, whole bounds, then the slices.
std::optional<float> SceneryOccluders::enter(const Piece& piece, const glm::vec3& origin, const glm::vec3& direction,
                                             float length) {
    // Near enough to the segment for its bounding sphere to be crossed at all?
    const float along = std::clamp(glm::dot(piece.centre - origin, direction), 0.0f, length);
    const glm::vec3 nearest = origin + direction * along;
    if (glm::dot(nearest - piece.centre, nearest - piece.centre) > piece.radius * piece.radius) return std::nullopt;
    // In the piece's frame the direction keeps the world's length per unit, so distances stay world ones.
    const glm::vec3 o(piece.worldToLocal * glm::vec4(origin, 1.0f));
    // The zero leaves out the piece's translation. The result must not be normalised: with a piece
    // scaled by 2 it is 0.5 long, so a box 3 local units away is entered at 6 world units.
    const glm::vec3 d(piece.worldToLocal * glm::vec4(direction, 0.0f));
    const Shape& shape = *piece.shape;
    if (!enterBox(o, d, length, shape.min, shape.max)) return std::nullopt;
    std::optional<float> first;
    for (const auto& [min, max] : shape.slices) {
        // A segment that starts inside a piece (a car driven into a tree) does not count it.
        if (inside(o, min, max)) return std::nullopt;
        if (auto t = enterBox(o, d, length, min, max); t && (!first || *t < *first)) first = t;
    }
    return first;
}

std::optional<float> SceneryOccluders::firstHit(const glm::vec3& origin, const glm::vec3& direction, float length,
                                                bool seeThroughFaded) const {
    std::optional<float> first;
    near(origin, direction, length, [&](std::size_t i) {
        const Piece& piece = _pieces[i];
        if (piece.passable) return;
        if (seeThroughFaded && (piece.fading || piece.alpha < 1.0f)) return;
        // Cells come roughly in order but the pieces in them do not, so each candidate is
        // compared.
        if (auto t = enter(piece, origin, direction, length); t && (!first || *t < *first)) first = t;
    });
    return first;
}

void SceneryOccluders::fadeAlong(const glm::vec3& origin, const glm::vec3& direction, float length) {
    near(origin, direction, length, [&](std::size_t i) {
        Piece& piece = _pieces[i];
        // A piece already marked in this update is passed over, which also keeps it from entering
        // _changing twice.
        if (piece.fading || !enter(piece, origin, direction, length)) return;
        // An alpha below 1 means the piece is still listed from an earlier update.
        if (piece.alpha == 1.0f) _changing.push_back(i);
        piece.fading = true;
    });
}

void SceneryOccluders::updateFades(float dt, float fadedAlpha, float seconds) {
    // With dt 0.05 and seconds 0.25 the step is 0.2, so going from 1 to 0.2 takes four updates.
    // Zero seconds gives a step of 1, the whole range at once.
    const float step = seconds > 0.0f ? dt / seconds : 1.0f;
    std::erase_if(_changing, [&](std::size_t i) {
        Piece& piece = _pieces[i];
        const float wanted = piece.fading ? fadedAlpha : 1.0f;
        const float before = piece.alpha;
        piece.alpha = wanted < piece.alpha ? std::max(wanted, piece.alpha - step) : std::min(wanted, piece.alpha + step);
        piece.fading = false;
        if (piece.alpha != before) apply(piece);
        // The exact comparison works because std::min above lands on 1 itself. A piece back at 1
        // leaves the list.
        return piece.alpha == 1.0f;
    });
}

// Pieces outside _changing are opaque already, so the list is all that needs resetting.
void SceneryOccluders::restore() {
    for (std::size_t i : _changing) {
        Piece& piece = _pieces[i];
        piece.fading = false;
        piece.alpha = 1.0f;
        apply(piece);
    }
    _changing.clear();
}

void SceneryOccluders::apply(Piece& piece) {
    if (!piece.renderer) return;
    // Scales the original alpha: a tint of 0.5 faded to 0.2 is drawn at 0.1.
    piece.renderer->color = Color(glm::vec3(piece.tint), piece.tint.a * piece.alpha);
    piece.renderer->transparent = piece.wasTransparent || piece.alpha < 1.0f;
}

}  // namespace dirtline
