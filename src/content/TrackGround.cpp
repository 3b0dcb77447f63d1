/*
 * Works out the shape of the ground around a track and builds the coloured road, terrain, land and
 * water meshes from it. The constructor samples the spline twice: a closed centre line for
 * distances and heights, and pairs of road edges for the drawn strips, with marks for the strips
 * where a drop takes the ground away. landHeight shapes the land from these, and height picks the
 * surface that shows at a point: road, terrain, skirt or land. Railways lower the land, so
 * addRailway has to be called before landMesh or any height is asked for.
 */
#include "content/TrackGround.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "content/ModelPrimitive.h"
#include "content/TrackDescription.h"
#include "content/TrackSpline.h"

namespace dirtline {

namespace {

// The look of the land, in world units.
constexpr float centreSpacing = 3.0f;   // centre-line samples for distances and heights
constexpr float surfaceSpacing = 2.0f;  // drawn road and terrain resolution along the lap
constexpr float edgeStripe = 1.0f;      // width of the darker band at each road edge
constexpr float skirtWidth = 4.0f;      // the terrain's edge falls this far out...
// Has to stay larger than landSink: at 0.8 against 0.6 the skirt's outer edge ends 0.2 under the
// land, so no gap opens between the two meshes.
constexpr float skirtDrop = 0.8f;       // ...by this much, under the land beyond
constexpr float landSink = 0.6f;        // the land next to the terrain lies this far below it
constexpr float landBlend = 60.0f;      // over this distance past the terrain the land takes its own shape
constexpr float relief = 6.0f;          // the land rises and dips this much either way
constexpr float reliefScale = 110.0f;   // size of its hills and hollows
constexpr float landCell = 12.0f;       // grid spacing of the land near the track
constexpr float landMargin = 260.0f;    // the fine land reaches this far past the track
constexpr float horizon = 3000.0f;      // the land's outer rim, well past the fog
constexpr float railClear = 6.0f;       // land within this of a railway stays under its rails
constexpr float bankRun = 1.5f;         // a drop's bank reaches this far out on its way down
constexpr float underWater = 1.0f;      // the ground past a drop lies this far below the water

// Eases from 0 at a to 1 at b, flat at both ends: a quarter of the way gives about 0.16. a and b
// must differ, or it divides by zero.
float smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Unsigned arithmetic wraps by definition, negative coordinates included, so a lattice point and
// salt give the same value on every run.
std::uint32_t hash(std::int32_t x, std::int32_t z, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(z) * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
float unit(std::uint32_t h) { return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff); }

// Smooth value noise from -1 to 1 on a lattice of `scale`.
float valueNoise(float x, float z, float scale, std::uint32_t salt) {
    x /= scale;
    z /= scale;
    // floor, not a plain cast, keeps the fraction within 0 to 1 for negative coordinates: -0.3
    // gives cell -1 and fraction 0.7. A cast would give cell 0 and -0.3, and the noise would break
    // along the axes.
    const auto ix = static_cast<std::int32_t>(std::floor(x)), iz = static_cast<std::int32_t>(std::floor(z));
    const float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
    const float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
    auto at = [&](int dx, int dz) { return unit(hash(ix + dx, iz + dz, salt)) * 2 - 1; };
    return glm::mix(glm::mix(at(0, 0), at(1, 0), sx), glm::mix(at(0, 1), at(1, 1), sx), sz);
}

// Writes to `t` how far along the segment the nearest point lies, 0 at a and 1 at b, so the
// pointer must be valid. A segment without length counts as the point a.
float segmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, float* t) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    *t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * *t);
}

glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

void quad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const Color& ca,
          const Color& cb, const Color& cc, const Color& cd) {
    // b lies ahead of a (along +z or the lap), d to its right, c across from a: wound to face up.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    ModelPrimitive::addFlatTriangle(m, a, b, c, ca);
    ModelPrimitive::addFlatTriangle(m, a, c, d, ca);
    // The six new vertices run a, b, c, a, c, d and all start with ca, so only the four that are
    // not a get their own colour. This needs `base` taken before the triangles are added.
    m.colors[base + 1] = cb;
    m.colors[base + 2] = cc;
    m.colors[base + 4] = cc;
    m.colors[base + 5] = cd;
}

}  // namespace

// Both widths count from the centre line: a road of 14 with 30 of terrain gives _halfWidth 7 and
// _edge 37.
TrackGround::TrackGround(const TrackDescription& d, const TrackSpline& spline, const TrackLook& look)
    : _look(look), _halfWidth(d.roadWidth / 2), _edge(d.roadWidth / 2 + d.terrainWidth) {
    for (const TrackSpline::Frame& f : spline.evenly(centreSpacing)) _centre.push_back(f.position);
    // Repeating the first point closes the loop, so a walk over pairs i and i + 1 covers the last
    // stretch as well. The edge lists below are not closed; they are walked modulo their size.
    _centre.push_back(_centre.front());
    for (const TrackSpline::Frame& f : spline.evenly(surfaceSpacing)) {
        _leftEdge.push_back(f.position - f.right * _halfWidth);
        _rightEdge.push_back(f.position + f.right * _halfWidth);
        _frameRight.push_back(f.right);
    }
    _low = _high = _centre.front();
    float lowest = std::numeric_limits<float>::max();
    for (const glm::vec3& p : _centre) {
        _low = glm::min(_low, p);
        _high = glm::max(_high, p);
        lowest = std::min(lowest, p.y);
    }
    _horizonHeight = lowest - landSink;
    const std::size_t n = _leftEdge.size();
    _drops = drops(d, spline.length(), n);
    for (int side = 0; side < 2; ++side) {
        _dropFloor[side].resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            _anyDrop = _anyDrop || _drops.gone[side][i];
            const float road = (_leftEdge[i].y + _rightEdge[i].y) / 2;
            // Water overrules the drop's own depth: a lake at -2 puts the floor at -3 at every
            // sample. Without water the floor follows the road, and the depth is added, so a
            // negative one lies below it.
            _dropFloor[side][i] = _look.water ? _look.water->height - underWater : road + _drops.depth[side][i];
        }
    }
}

// `distance` and `centreHeight` must be distanceToCentre's results for the same p. `floor` is
// written only when the answer is true, and is never above the centre line. The road itself never
// counts as dropped, which is what leaves a bridge standing.
bool TrackGround::overDrop(const glm::vec3& p, float distance, float centreHeight, float* floor) const {
    if (!_anyDrop || distance <= _halfWidth) return false;
    // The nearest point of the road's middle, and which side of it p lies on.
    std::size_t k = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _leftEdge.size(); ++i) {
        const float d = glm::distance(flat(p), flat((_leftEdge[i] + _rightEdge[i]) * 0.5f));
        if (d < best) best = d, k = i;
    }
    const glm::vec3 middle = (_leftEdge[k] + _rightEdge[k]) * 0.5f;
    const int side = glm::dot(p - middle, _frameRight[k]) < 0 ? 0 : 1;
    // Mark i stands for the strip from sample i to i + 1, so a point nearest to sample k may lie
    // in strip k or the one before. Either being gone is enough, and the wider of the two verges
    // is kept.
    const std::size_t before = (k + _leftEdge.size() - 1) % _leftEdge.size();
    if (!_drops.gone[side][k] && !_drops.gone[side][before]) return false;
    if (distance <= _halfWidth + std::max(_drops.verge[side][k], _drops.verge[side][before])) return false;
    *floor = std::min(_dropFloor[side][k], centreHeight);
    return true;
}

// Verge and depth belong to a sample, `gone` to the strip that starts there; index 0 is the left
// side, 1 the right. Where drops overlap, the later placement's verge and depth win.
TrackGround::Drops TrackGround::drops(const TrackDescription& d, float lap, std::size_t n) {
    Drops out;
    for (int side = 0; side < 2; ++side) {
        out.verge[side].assign(n, 0.0f);
        out.gone[side].assign(n, false);
        out.depth[side].assign(n, dropDepth);
    }
    // Distance driven forward from one place to another, so a drop may span the finish line. On a
    // lap of 1000, a drop at 0 with length 40 begins at -20: the sample at 990 is 10 ahead and
    // inside, the one at 30 is 50 ahead and outside. fmod keeps the sign of its first argument,
    // hence the added lap.
    auto ahead = [lap](float from, float to) {
        const float s = std::fmod(to - from, lap);
        return s < 0 ? s + lap : s;
    };
    for (const TrackDescription::Placement& p : d.placements) {
        if (p.kind != "drop") continue;
        const float length = p.length > 0 ? p.length : dropLength;
        const float begin = p.at * lap - length / 2;
        auto inside = [&](std::size_t k) { return ahead(begin, lap * static_cast<float>(k % n) / static_cast<float>(n)) <= length; };
        for (int side = 0; side < 2; ++side) {
            // Compares with the opposite side's name, so "both" is skipped for neither.
            if (p.side == (side == 0 ? "right" : "left")) continue;
            for (std::size_t i = 0; i < n; ++i) {
                if (inside(i)) {
                    out.verge[side][i] = p.verge;
                    out.depth[side][i] = p.height != 0 ? p.height : dropDepth;
                }
                // One end inside takes the whole strip, so the hole can reach up to a strip past
                // the asked length at each end. i + 1 may equal n, which `inside` wraps to 0.
                if (inside(i) || inside(i + 1)) out.gone[side][i] = true;
            }
        }
    }
    return out;
}

void TrackGround::addRailway(const glm::vec3& a, const glm::vec3& b) { _railways.emplace_back(a, b); }

// Measured in plan, so p's own height plays no part; where the lap passes over itself, the stretch
// nearer in plan gives the height. `centreHeight` may be null.
float TrackGround::distanceToCentre(const glm::vec3& p, float* centreHeight) const {
    float best = std::numeric_limits<float>::max(), t = 0, bestHeight = 0;
    for (std::size_t i = 0; i + 1 < _centre.size(); ++i) {
        float d = segmentDistance(flat(p), flat(_centre[i]), flat(_centre[i + 1]), &t);
        if (d < best) {
            best = d;
            bestHeight = glm::mix(_centre[i].y, _centre[i + 1].y, t);
        }
    }
    if (centreHeight) *centreHeight = bestHeight;
    return best;
}

// Without a railway this is the largest float, so a test for enough clearance passes.
float TrackGround::distanceToRailway(const glm::vec3& p) const {
    float best = std::numeric_limits<float>::max(), t = 0;
    for (const auto& [a, b] : _railways) best = std::min(best, segmentDistance(flat(p), flat(a), flat(b), &t));
    return best;
}

float TrackGround::landHeight(const glm::vec3& p) const {
    float centreHeight = 0;
    const float d = distanceToCentre(p, &centreHeight);
    // Beside the track the land follows the centre line's height, lowered far enough to stay under
    // the terrain.
    const float near = centreHeight - TrackGround::terrainDrop - landSink;
    // Far out the land settles round the track's mean height, with hills and hollows.
    float weights = 0, sum = 0;
    // A mean of the centre line's heights in which near samples count more. Every fourth sample,
    // about 12 units apart, is used, and the added 10 keeps the weight finite on the centre line
    // itself.
    for (std::size_t i = 0; i + 1 < _centre.size(); i += 4) {
        float w = 1.0f / (glm::distance(flat(p), flat(_centre[i])) + 10.0f);
        w *= w;
        weights += w;
        sum += w * _centre[i].y;
    }
    // The two noise shares add up to 1, so hills and hollows stay within `relief` of the mean, 6
    // up or down.
    const float shaped = sum / weights + relief * (0.7f * valueNoise(p.x, p.z, reliefScale, 1) +
                                                   0.3f * valueNoise(p.x, p.z, reliefScale / 3, 2));
    // With _edge at 37 the land keeps the near height out to 41 and has wholly its own shape from
    // 97 on.
    float h = glm::mix(near, shaped, smoothstep(_edge + skirtWidth, _edge + landBlend, d));
    if (float floor = 0; overDrop(p, d, centreHeight, &floor)) h = std::min(h, floor);
    for (const auto& [a, b] : _railways) {
        float t = 0;
        float r = segmentDistance(flat(p), flat(a), flat(b), &t);
        float under = glm::mix(a.y, b.y, t) - 0.35f;
        // Within 6 of the rails the land is held at least 0.35 below them, and by 18 the limit has
        // faded out. It only ever lowers, so a gorge already cut under a railway keeps its floor.
        h = glm::mix(std::min(h, under), h, smoothstep(railClear, railClear * 3, r));
    }
    return h;
}

float TrackGround::height(const glm::vec3& p) const {
    float centreHeight = 0;
    const float d = distanceToCentre(p, &centreHeight);
    const float terrain = centreHeight - TrackGround::terrainDrop;
    // Asked before the terrain test, since a drop lies within _edge where the terrain would
    // otherwise answer. landHeight applies the drop's floor itself.
    if (float floor = 0; overDrop(p, d, centreHeight, &floor)) return landHeight(p);
    if (d <= _edge) return d <= _halfWidth ? centreHeight : terrain;
    // The skirt falls 0.2 per unit while the land stays 0.6 below the terrain, so the skirt shows
    // for the first 3 units past _edge and the land after that, unless a railway lowers it. The
    // larger of the two is the surface seen from above.
    const float skirt = terrain - skirtDrop * (d - _edge) / skirtWidth;
    return std::max(skirt, landHeight(p));
}

// Shades a colour by 0.94 to 1.06, chosen by the position rounded to quarter units. Corners that
// neighbouring quads share get the same factor, so no seam shows; alpha is kept.
Color TrackGround::vary(const Color& c, const glm::vec3& p) const {
    const float k = 0.94f + 0.12f * unit(hash(static_cast<std::int32_t>(std::lround(p.x * 4)),
                                               static_cast<std::int32_t>(std::lround(p.z * 4)), 7));
    return Color(glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a);
}

std::shared_ptr<Mesh> TrackGround::roadMesh() const {
    auto m = std::make_shared<Mesh>();
    const float w = 2 * _halfWidth;
    // Band borders as fractions from the left edge to the right: on a road of 14 the stripes end
    // at about 0.07 and 0.93.
    const float across[] = {0, edgeStripe / w, 1.0f / 3, 2.0f / 3, 1 - edgeStripe / w, 1};
    const std::size_t n = _leftEdge.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The last sample joins the first, which closes the strip round the lap.
        const std::size_t j = (i + 1) % n;
        for (int band = 0; band < 5; ++band) {
            const Color base = band == 0 || band == 4 ? _look.roadEdge : _look.road;
            auto at = [&](std::size_t k, int e) { return glm::mix(_leftEdge[k], _rightEdge[k], across[e]); };
            glm::vec3 a = at(i, band), b = at(j, band), c = at(j, band + 1), d = at(i, band + 1);
            quad(*m, a, b, c, d, vary(base, a), vary(base, b), vary(base, c), vary(base, d));
        }
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> TrackGround::terrainMesh() const {
    auto m = std::make_shared<Mesh>();
    const std::size_t n = _leftEdge.size();
    const glm::vec3 drop(0, -TrackGround::terrainDrop, 0);
    const float terrainWidth = _edge - _halfWidth;
    // Out from the road edge: half the terrain, the rest of it, then the skirt.
    const float outs[] = {0, terrainWidth / 2, terrainWidth, terrainWidth + skirtWidth};
    const float drops[] = {0, 0, 0, skirtDrop};
    // Ends at 0.6 because landMesh starts its colour at the same mix, so the skirt runs into the
    // land without a visible border.
    const float fades[] = {0, 0.2f, 0.45f, 0.6f};
    const Color bank(glm::vec3(glm::mix(_look.terrainFar, _look.roadEdge, 0.4f)) * 0.75f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        for (float side : {-1.0f, 1.0f}) {
            const int s = side < 0 ? 0 : 1;
            auto at = [&](std::size_t k, int e) {
                const glm::vec3& edge = side < 0 ? _leftEdge[k] : _rightEdge[k];
                return edge + drop + _frameRight[k] * (side * outs[e]) - glm::vec3(0, drops[e], 0);
            };
            // The mark covers the strip from i to j, so the ordinary bands and the skirt are left
            // out for all of it.
            if (_drops.gone[s][i]) {
                // The verge, then the bank down under the water or to the gorge's floor.
                auto out = [&](std::size_t k, float across, float height) {
                    const glm::vec3& edge = side < 0 ? _leftEdge[k] : _rightEdge[k];
                    glm::vec3 p = edge + drop + _frameRight[k] * (side * across);
                    // Heights only lower the point: 1e9 below means "stay at terrain level", and a
                    // floor above the terrain leaves the bank flat.
                    if (height < p.y) p.y = height;
                    return p;
                };
                const float vi = _drops.verge[s][i], vj = _drops.verge[s][j];
                const glm::vec3 a = out(i, 0, 1e9f), b = out(j, 0, 1e9f), c = out(j, vj, 1e9f), dd = out(i, vi, 1e9f);
                const Color g = _look.terrain;
                // At the ends of a drop one of the verges is 0, and the quad narrows to a
                // triangle. With both at 0 there is nothing to draw.
                if (vi > 0 || vj > 0) {
                    if (side < 0) quad(*m, dd, c, b, a, vary(g, dd), vary(g, c), vary(g, b), vary(g, a));
                    else quad(*m, a, b, c, dd, vary(g, a), vary(g, b), vary(g, c), vary(g, dd));
                }
                const glm::vec3 bi = out(i, vi + bankRun, _dropFloor[s][i]), bj = out(j, vj + bankRun, _dropFloor[s][j]);
                // The left side runs outward the other way, so its corners are passed in reverse
                // order; otherwise the bank would face down.
                if (side < 0) quad(*m, bi, bj, c, dd, vary(bank, bi), vary(bank, bj), vary(bank, c), vary(bank, dd));
                else quad(*m, dd, c, bj, bi, vary(bank, dd), vary(bank, c), vary(bank, bj), vary(bank, bi));
                continue;
            }
            for (int band = 0; band < 3; ++band) {
                const Color inner = glm::mix(_look.terrain, _look.terrainFar, fades[band]);
                const Color outer = glm::mix(_look.terrain, _look.terrainFar, fades[band + 1]);
                // Seen from above, the right side runs inner to outer left to right; the left mirrored.
                glm::vec3 a = at(i, band), b = at(j, band), c = at(j, band + 1), d = at(i, band + 1);
                if (side < 0)
                    quad(*m, d, c, b, a, vary(outer, d), vary(outer, c), vary(inner, b), vary(inner, a));
                else
                    quad(*m, a, b, c, d, vary(inner, a), vary(inner, b), vary(outer, c), vary(outer, d));
            }
        }
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> TrackGround::landMesh() const {
    // A grid over the track and its surroundings, its outer ring stretched out to the horizon.
    std::vector<float> xs{_low.x - horizon}, zs{_low.z - horizon};
    // Along an axis where the track spans 400, the fine lines cover 920 in steps of 12: 77 of
    // them, 79 with the two rims. landHeight walks the centre line for nearly every point, so a
    // smaller landCell soon costs build time.
    for (float x = _low.x - landMargin; x <= _high.x + landMargin; x += landCell) xs.push_back(x);
    for (float z = _low.z - landMargin; z <= _high.z + landMargin; z += landCell) zs.push_back(z);
    xs.push_back(_high.x + horizon);
    zs.push_back(_high.z + horizon);
    const std::size_t nx = xs.size(), nz = zs.size();
    std::vector<glm::vec3> points(nx * nz);
    std::vector<Color> colors(nx * nz);
    for (std::size_t iz = 0; iz < nz; ++iz)
        for (std::size_t ix = 0; ix < nx; ++ix) {
            glm::vec3 p(xs[ix], 0, zs[iz]);
            const bool rim = ix == 0 || iz == 0 || ix + 1 == nx || iz + 1 == nz;
            // The fine grid's last ring settles to the rim's height so the stretch is flat.
            const bool nearRim = ix == 1 || iz == 1 || ix + 2 == nx || iz + 2 == nz;
            p.y = rim || nearRim ? _horizonHeight : landHeight(p);
            // The rim skips the distance search; `horizon` is far past _edge + 120, so it takes
            // the pure far colour.
            const float d = rim ? horizon : distanceToCentre(p);
            Color c = glm::mix(glm::mix(_look.terrain, _look.terrainFar, 0.6f), _look.terrainFar,
                               smoothstep(_edge, _edge + 120, d));
            if (_look.water && p.y < _look.water->height + 0.6f) c = glm::mix(c, _look.road, 0.6f);  // the shore
            points[iz * nx + ix] = p;
            colors[iz * nx + ix] = vary(c, p);
        }
    auto m = std::make_shared<Mesh>();
    for (std::size_t iz = 0; iz + 1 < nz; ++iz)
        for (std::size_t ix = 0; ix + 1 < nx; ++ix) {
            const std::size_t a = iz * nx + ix, b = a + nx, c = b + 1, d = a + 1;  // b is +z of a, d is +x
            quad(*m, points[a], points[b], points[c], points[d], colors[a], colors[b], colors[c], colors[d]);
        }
    m->RecalculateBounds();
    return m;
}

// One flat sheet as wide as the land's rim; lakes appear wherever the ground lies below it.
// Returns null when the look has no water, so callers must check.
std::shared_ptr<Mesh> TrackGround::waterMesh() const {
    if (!_look.water) return nullptr;
    auto m = std::make_shared<Mesh>();
    const float y = _look.water->height;
    const glm::vec3 a(_low.x - horizon, y, _low.z - horizon), b(_low.x - horizon, y, _high.z + horizon),
        c(_high.x + horizon, y, _high.z + horizon), d(_high.x + horizon, y, _low.z - horizon);
    const Color w = _look.water->color;
    quad(*m, a, b, c, d, w, w, w, w);
    m->RecalculateBounds();
    return m;
}

}  // namespace dirtline
