#pragma once
// Builds a race track from its description, data/tracks/<track>.json, under its own object when
// it awakes: the road (a triangle strip along the smoothed centre line), the off-road terrain
// beside it (tagged "OffRoad"), the checkpoints across the road in driving order (the last is the
// finish line), one AI racing line per listed offset, the start grid behind the finish line and
// the listed scenery. It then hands checkpoints, racing lines, grid, heading and bumps to the
// scene's RaceManager, whose object must come later in the scene file so that the manager's own
// Awake sees them. A bad name or file is one error naming the field, file and place; the scene
// then goes on without a track.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace dirtline {

class RaceManager;
class TrackDescription;
class TrackSpline;
class Waypoints;

class TrackBuilder : public Behaviour {
    DIRTLINE_COMPONENT(TrackBuilder)
public:
    std::string track;  // a plain file name under data/tracks/, without ".json"

    void fields(FieldVisitor& v) override { v("track", track); }
    void Awake() override;

    // What the build made, for the race manager and for tests; empty until built.
    std::vector<GameObject*> checkpoints;
    std::vector<Waypoints*> racingLines;
    std::vector<glm::vec3> startPositions;
    int startAngleDegree = 0;
    GameObject* road = nullptr;
    GameObject* terrain = nullptr;
    GameObject* lombas = nullptr;
    std::string surface;       // the road's surface kind; the track picture colours its road by it
    std::string terrainStyle;
    std::optional<float> waterHeight;  // the lakes' surface, where the track's look has water
    bool built() const { return road != nullptr; }

    // Builds from a parsed description (what Awake does once the file is read). Returns the
    // placements it left out and why (Awake logs each as an error naming the file).
    std::vector<std::string> build(const TrackDescription& description);

private:
    GameObject& child(const std::string& name, Transform& parent, const glm::vec3& position, float yawDegrees);
    void buildSurfaces(const TrackDescription& d, const TrackSpline& spline);
    void buildCheckpoints(const TrackDescription& d, const TrackSpline& spline);
    void buildRacingLines(const TrackDescription& d, const TrackSpline& spline);
    void buildGrid(const TrackDescription& d, const TrackSpline& spline);
    void buildPlacements(const TrackDescription& d, const TrackSpline& spline, std::vector<std::string>& problems);
    void fillRaceManager();
    bool underGrid(const glm::vec3& at, float yawDegrees, const glm::vec2& footprint) const;
};

}  // namespace dirtline
