/*
 * Paints a small map of a track into a texture when the sprite library asks for a name with the
 * "tracks/" prefix. The track file is parsed, its spline sampled at even steps, and the bounds of
 * those samples give one scale and offset for the whole drawing. The road is then a row of
 * overlapping discs. Later discs overwrite earlier pixels, so the order is terrain, road, finish
 * line.
 */
#include "frontend/TrackPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "content/TrackDescription.h"
#include "content/TrackSpline.h"
#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"
#include "platform/scene/SceneLoader.h"

namespace dirtline {

namespace {

constexpr float margin = 16.0f;        // pixels kept free round the drawing
constexpr float sampleSpacing = 1.0f;  // world units between stamped road discs

// The style is searched for substrings and the first match wins, so a name with both "forest" and
// "snow" gets the forest colour. Anything unmatched is drawn in a grass green.
Color terrainColour(const std::string& style) {
    if (style.find("forest") != std::string::npos) return {0.16f, 0.36f, 0.16f, 1.0f};
    if (style.find("desert") != std::string::npos || style.find("sand") != std::string::npos)
        return {0.78f, 0.66f, 0.42f, 1.0f};
    if (style.find("snow") != std::string::npos) return {0.9f, 0.92f, 0.95f, 1.0f};
    return {0.3f, 0.52f, 0.22f, 1.0f};
}

Color roadColour(const std::string& surface) {
    if (surface.find("asphalt") != std::string::npos) return {0.3f, 0.3f, 0.32f, 1.0f};
    if (surface.find("gravel") != std::string::npos) return {0.62f, 0.6f, 0.56f, 1.0f};
    if (surface.find("sand") != std::string::npos) return {0.86f, 0.76f, 0.52f, 1.0f};
    return {0.55f, 0.4f, 0.25f, 1.0f};
}

// Scans the square around the disc and paints the pixels whose centres, at +0.5, lie within the
// radius.
void disc(Texture& t, glm::vec2 centre, float radius, Color colour) {
    const int x0 = static_cast<int>(std::floor(centre.x - radius)), x1 = static_cast<int>(std::ceil(centre.x + radius));
    const int y0 = static_cast<int>(std::floor(centre.y - radius)), y1 = static_cast<int>(std::ceil(centre.y + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (glm::distance(glm::vec2(x + 0.5f, y + 0.5f), centre) <= radius) t.setPixel(x, y, colour);
}

}  // namespace

void TrackPicture::registerLoader(Engine& engine) {
    SpriteLibrary* sprites = engine.system<SpriteLibrary>();
    if (!sprites) return;
    // The loader keeps a reference to the engine, so the engine must outlive it. Null for a name
    // without the prefix marks it as not handled here.
    sprites->addLoader([&engine](std::string_view name) -> std::shared_ptr<const Texture> {
        if (!name.starts_with(spritePrefix)) return nullptr;
        return draw(engine, name.substr(spritePrefix.size()));
    });
}

std::shared_ptr<const Texture> TrackPicture::draw(Engine& engine, std::string_view trackName) {
    const std::filesystem::path file = engine.config().dataDir / "tracks" / (std::string(trackName) + ".json");
    nlohmann::json json;
    if (!std::filesystem::is_regular_file(file)) return nullptr;
    if (!SceneLoader::parseFile(file, json)) return nullptr;
    TrackDescription track;
    std::vector<TrackSpline::Frame> frames;
    try {
        track = TrackDescription::parse(json);
        frames = TrackSpline(track.points).evenly(sampleSpacing);
    } catch (const std::exception& e) {
        Log::error("track picture " + file.string() + ": " + e.what());
        return nullptr;
    }

    // Fit the road with its full width into the picture, keeping proportions.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& f : frames) {
        lo = glm::min(lo, glm::vec2(f.position.x, f.position.z));
        hi = glm::max(hi, glm::vec2(f.position.x, f.position.z));
    }
    const float halfRoad = track.roadWidth / 2.0f;
    lo -= halfRoad;
    hi += halfRoad;
    // The lower bound keeps the divisions below from dividing by zero when the road has no extent
    // along an axis.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-3f));
    // The tighter axis sets the scale. A span of 204 by 100 allows 408/204 = 2 across and 218/100
    // = 2.18 down, so 2 is used; the offset then centres the 408 by 200 drawing at 16 and 25
    // pixels.
    const float scale = std::min((width - 2 * margin) / span.x, (height - 2 * margin) / span.y);
    const glm::vec2 offset = (glm::vec2(width, height) - span * scale) / 2.0f;
    // Rows run from the top, so north (+z) is drawn upwards.
    auto toPixels = [&](const glm::vec3& p) {
        glm::vec2 q = (glm::vec2(p.x, p.z) - lo) * scale + offset;
        return glm::vec2(q.x, static_cast<float>(height) - q.y);
    };

    auto picture = std::make_shared<Texture>(width, height, terrainColour(track.terrainStyle));
    const Color road = roadColour(track.surface);
    // At least one pixel, so that a narrow road on a large track stays visible.
    const float radius = std::max(1.0f, halfRoad * scale);
    for (const auto& f : frames) disc(*picture, toPixels(f.position), radius, road);
    // The finish line: a white bar across the road at the start of the lap.
    const TrackSpline::Frame& start = frames.front();
    // Steps of a quarter unit with 1.5 pixel discs overlap into a solid bar at ordinary scales.
    for (float d = -halfRoad; d <= halfRoad; d += 0.25f) disc(*picture, toPixels(start.position + start.right * d), 1.5f,
                                                             {1.0f, 1.0f, 1.0f, 1.0f});
    picture->markChanged();
    return picture;
}

}  // namespace dirtline
