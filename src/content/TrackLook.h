#pragma once
// How a track looks, from the optional "look" section of its track file: the colours of road,
// road edge and terrain (near and far), sky, fog and sun, an optional water level, and the
// decorations scattered beside the road. Every member is optional; absent ones keep these defaults.
//   "look": { "road": [r, g, b], "roadEdge": [r, g, b], "terrain": [r, g, b], "terrainFar": [r, g, b],
//             "skyTop": [r, g, b], "skyHorizon": [r, g, b], "fog": [r, g, b], "fogStart": 120, "fogEnd": 480,
//             "sun": { "yaw": 35, "pitch": 50, "color": [r, g, b] },
//             "water": { "height": -3, "color": [r, g, b] },
//             "decorations": [ { "model": "tree-pine", "density": 0.6, "minOffset": 14, "maxOffset": 45,
//                                "scale": [0.8, 1.4], "side": "both" } ] }
// A decoration's density is how many stand on 100 square units of its band, the strip from
// minOffset to maxOffset beside the centre line on its side(s) ("left", "right" or "both").
// Colours are 0 to 1. A fault throws TrackDescription::Error naming the place ("look.sun.pitch").
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace dirtline {

class TrackLook {
public:
    struct Sun {
        float yaw = 35.0f;    // degrees; the sun shines toward this heading
        float pitch = 50.0f;  // degrees below the horizon it shines down at
        Color color{1.0f, 0.96f, 0.88f, 1.0f};
    };
    struct Water {
        float height = -3.0f;
        Color color{0.22f, 0.42f, 0.55f, 1.0f};
    };
    struct Decoration {
        std::string model;
        float density = 0.2f;
        float minOffset = 14.0f;
        float maxOffset = 40.0f;
        float scaleMin = 0.8f;
        float scaleMax = 1.2f;
        bool left = true;
        bool right = true;
    };

    Color road{0.55f, 0.43f, 0.31f, 1.0f};
    Color roadEdge{0.42f, 0.33f, 0.24f, 1.0f};
    Color terrain{0.38f, 0.56f, 0.26f, 1.0f};
    Color terrainFar{0.32f, 0.48f, 0.25f, 1.0f};
    Color skyTop{0.33f, 0.56f, 0.86f, 1.0f};
    Color skyHorizon{0.78f, 0.86f, 0.93f, 1.0f};
    Color fog{0.78f, 0.86f, 0.93f, 1.0f};
    float fogStart = 120.0f;
    float fogEnd = 480.0f;
    Sun sun;
    std::optional<Water> water;
    // Without a "decorations" member a track still gets a light scatter of trees, bushes and rocks.
    std::vector<Decoration> decorations = defaultDecorations();

    static TrackLook parse(const nlohmann::json& look);
    static std::vector<Decoration> defaultDecorations();
};

}  // namespace dirtline
