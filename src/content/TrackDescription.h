#pragma once
// A track description as read from data/tracks/<name>.json: the closed centre line (control
// points, y being the height), the road's width and surface, the terrain beside it, how many
// checkpoints and which racing lines to lay, the start grid and the scenery placements. Reading
// checks every field; a fault throws TrackDescription::Error naming the place ("placements[2].at").
// The "look" section (colours, sky, decorations) belongs to the drawing side, which reads it from
// the same file; here it only has to be an object.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace dirtline {

class TrackDescription {
public:
    struct Error : std::runtime_error {
        Error(std::string place, const std::string& what)
            : std::runtime_error(place + ": " + what), place(std::move(place)) {}
        std::string place;
    };

    // One placed thing, positioned along the lap: `at` is the fraction of the lap (0 is the
    // finish line), `offset` the distance to the right of the centre line.
    struct Placement {
        // speedBoost, jumpRamp, killVolume, respawner, lomba, spectator, flagMarshal, train,
        // loopZone, drop
        std::string kind;
        float at = 0.0f;
        float offset = 0.0f;
        glm::vec3 size{0.0f};   // zero: the kind's own size
        float height = 0.0f;    // above the road (negative: below)
        float yaw = 0.0f;       // degrees, added to the road's heading
        // A drop: the stretch of lap (centred on `at`) where the ground beside the road is missing
        // on `side` ("left", "right" or "both": a bridge), with water or a gorge below.
        float length = 0.0f;    // zero: the kind's own length
        std::string side = "both";
        // Ground kept between the road's edge and the drop (a verge on a cliff top, a bridge's deck
        // wider than its road); zero: the ground goes from the road's edge.
        float verge = 0.0f;
    };

    std::vector<glm::vec3> points;
    float roadWidth = 14.0f;
    std::string surface = "dirt";
    std::string terrainStyle = "grass";
    float terrainWidth = 30.0f;      // off-road ground each side of the road
    int checkpoints = 8;
    // How high above the road the checkpoint triggers reach: a track whose jumps throw cars
    // higher than a checkpoint needs them taller, or a car in the air misses the one below it.
    float checkpointReach = 4.0f;
    std::vector<float> racingLines{0.0f};  // lateral offsets of the AI paths
    float waypointSpacing = 8.0f;
    float gridFirstRow = 6.0f;       // distance of the first grid row behind the finish line
    float gridRowSpacing = 7.0f;
    int gridRows = 4;                // two slots a row
    std::vector<Placement> placements;
    // Fields whose value was refused and replaced by the default, or placements left out: each
    // "place: what was wrong; what is used instead".
    std::vector<std::string> problems;

    static TrackDescription parse(const nlohmann::json& file);
};

}  // namespace dirtline
