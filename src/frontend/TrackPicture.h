#pragma once
// The championship menus' track pictures, drawn by the game from the track descriptions: the
// sprite "tracks/<name>" is a top view (north up) of data/tracks/<name>.json, the road over its
// terrain colour, with the finish line marked. The sprite library asks only when it paints, so
// a headless run never draws one.
#include <memory>
#include <string_view>

#include "platform/render/Texture.h"

namespace dirtline {

class Engine;

class TrackPicture {
public:
    static constexpr std::string_view spritePrefix = "tracks/";
    static constexpr int width = 440;
    static constexpr int height = 250;

    // Adds the loader to the engine's sprite library.
    static void registerLoader(Engine& engine);
    // The picture of the track file, or null (logged, naming the file) when it cannot be read.
    static std::shared_ptr<const Texture> draw(Engine& engine, std::string_view trackName);
};

}  // namespace dirtline
