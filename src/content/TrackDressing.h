#pragma once
// Dresses a built track for the eye, after the builder laid it: colours on the road and terrain,
// land to the horizon and water, the sun and the sky, models on the builder's checkpoints (gates
// over the finish line and every fourth one), pads, ramps, bumps, spectators, flag marshal and
// train, and decorations scattered beside the road, all from the track file's optional "look"
// section (TrackLook). Decorations come from a generator of its own seeded by the track's name,
// so a track looks the same on every run and the game's random numbers are left alone; they keep
// clear of the road (half its width plus `roadMargin` from the centre line anywhere on the lap),
// of the railway and of the people, and out of the water.
// Nothing here adds a collider or touches what the race reads. Headless, no mesh is built and no
// renderer added: the dressed objects carry only their MeshFilter model names.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dirtline {

class TrackBuilder;

class TrackDressing {
public:
    static constexpr float roadMargin = 3.0f;
    static constexpr int maxDecorations = 1200;  // the frame rate's budget for scattered models

    // `trackFile` is the file the builder built from; `source` names it in messages. A bad look
    // section is one error naming the file and field; the track is then dressed by the defaults.
    static void dress(TrackBuilder& builder, const nlohmann::json& trackFile, const std::string& source);
};

}  // namespace dirtline
