#pragma once
// The drawn ground of a track, shaped from its centre line: the road and its terrain strips as
// the builder laid them (the same heights, finer across so the road edge can be darker), a short
// skirt falling from the terrain's outer edge, and rolling land out to the horizon whose height
// follows the track nearby and rises and dips farther out, so a water level shows as lakes. All
// of it is visual: the colliders stay the builder's. Where a drop takes the ground away, the
// terrain ends at the drop's verge in a bank down under the water (or the gorge's floor) and the
// land beyond lies down there too. Colours vary slightly per vertex by a fixed hash of its
// position, the same on every run.
#include <memory>
#include <vector>

#include "content/TrackLook.h"
#include "platform/render/Mesh.h"

namespace dirtline {

class TrackDescription;
class TrackSpline;

class TrackGround {
public:
    // The builder sets the off-road ground this far below the road's edge.
    static constexpr float terrainDrop = 0.05f;

    // The drops along `frames` evenly spaced points of a lap `lap` long, each side (0 left, 1
    // right): the verge kept at each point (0 outside a drop) and whether the stretch from point
    // i to i + 1 has lost its ground beyond the verge (either end in a drop).
    struct Drops {
        std::vector<float> verge[2];
        std::vector<bool> gone[2];
        std::vector<float> depth[2];  // the water's surface or the gorge's floor below the road there
    };
    static constexpr float dropLength = 30.0f;  // a drop's stretch of lap unless it names its own
    static constexpr float dropDepth = -4.0f;   // unless it names its own height
    static Drops drops(const TrackDescription& description, float lap, std::size_t frames);

    TrackGround(const TrackDescription& description, const TrackSpline& spline, const TrackLook& look);

    // Keeps the land below a straight railway (from `a` to `b`, rails at the points' height).
    void addRailway(const glm::vec3& a, const glm::vec3& b);

    // Horizontal distance from p to the centre line, and the centre line's height there.
    float distanceToCentre(const glm::vec3& p, float* centreHeight = nullptr) const;
    float distanceToRailway(const glm::vec3& p) const;
    // Height of the drawn surface under (p.x, p.z).
    float height(const glm::vec3& p) const;

    std::shared_ptr<Mesh> roadMesh() const;
    std::shared_ptr<Mesh> terrainMesh() const;
    std::shared_ptr<Mesh> landMesh() const;
    std::shared_ptr<Mesh> waterMesh() const;  // null without water

private:
    float landHeight(const glm::vec3& p) const;
    // Whether p lies past a drop's verge, where the ground is gone; `floor` is then what lies below.
    bool overDrop(const glm::vec3& p, float distance, float centreHeight, float* floor) const;
    Color vary(const Color& c, const glm::vec3& p) const;

    const TrackLook& _look;
    std::vector<glm::vec3> _centre;  // closed polyline: the last point is the first again
    std::vector<std::pair<glm::vec3, glm::vec3>> _railways;
    std::vector<glm::vec3> _leftEdge, _rightEdge, _frameRight;  // road edges along the lap
    float _halfWidth, _edge;  // road half-width; distance of the terrain's outer edge from the centre
    glm::vec3 _low{0.0f}, _high{0.0f};  // the track's horizontal bounds
    float _horizonHeight = 0.0f;
    Drops _drops;
    bool _anyDrop = false;
    std::vector<float> _dropFloor[2];  // per point, the height below a drop
};

}  // namespace dirtline
