#include "frontend/UiSprites.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/render/AssetLibrary.h"

namespace dirtline {
namespace {

constexpr int spriteSize = 128;
constexpr int samples = 4;  // per pixel and axis, for smooth edges

// The colour of a point of the unit square (y up), transparent outside the shape.
using Shape = std::function<Color(glm::vec2)>;

std::shared_ptr<const Texture> draw(const Shape& shape) {
    auto texture = std::make_shared<Texture>(spriteSize, spriteSize);
    for (int y = 0; y < spriteSize; ++y)
        for (int x = 0; x < spriteSize; ++x) {
            // Colours weighted by coverage, so edge pixels keep the shape's colour and fade out.
            glm::vec3 rgb(0.0f);
            float coverage = 0.0f;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    glm::vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples) / spriteSize,
                                1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / samples) / spriteSize);
                    Color c = shape(p);
                    rgb += glm::vec3(c) * c.a;
                    coverage += c.a;
                }
            if (coverage > 0.0f) texture->setPixel(x, y, Color(rgb / coverage, coverage / (samples * samples)));
        }
    return texture;
}

bool inRoundedBox(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius) {
    glm::vec2 inner = glm::clamp(p, min + radius, max - radius);
    return glm::length(p - inner) <= radius;
}

Color padlock(glm::vec2 p) {
    const Color body(0.96f, 0.78f, 0.24f, 1.0f), shackle(0.82f, 0.83f, 0.88f, 1.0f), hole(0.3f, 0.22f, 0.08f, 1.0f);
    bool inBody = inRoundedBox(p, {0.16f, 0.06f}, {0.84f, 0.56f}, 0.08f);
    if (inBody) {
        bool keyhole = glm::length(p - glm::vec2(0.5f, 0.35f)) < 0.075f ||
                       (std::abs(p.x - 0.5f) < 0.03f && p.y > 0.18f && p.y < 0.35f);
        return keyhole ? hole : body;
    }
    // An arch above the body with legs down into it.
    glm::vec2 c(0.5f, 0.62f);
    float r = glm::length(p - c);
    bool arch = p.y >= c.y && r >= 0.15f && r <= 0.25f;
    bool legs = p.y < c.y && p.y > 0.5f && std::abs(std::abs(p.x - c.x) - 0.2f) <= 0.05f;
    return arch || legs ? shackle : Color(0.0f);
}

Color gear(glm::vec2 p) {
    glm::vec2 d = p - glm::vec2(0.5f);
    float r = glm::length(d);
    float angle = std::atan2(d.y, d.x);
    const int teeth = 8;
    // Tooth or gap by the angle: teeth take the middle half of each step.
    float phase = std::fmod(angle / (2.0f * 3.14159265f) * teeth + teeth + 0.25f, 1.0f);
    float outer = phase < 0.5f ? 0.47f : 0.37f;
    return r <= outer && r >= 0.15f ? Color(1.0f) : Color(0.0f);
}

// Distance from p to the segment a-b.
float toSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// A bought shop stage: the stage's box (white, so the image's colour tints it) with a dark check
// mark that keeps its contrast under any tint.
Color checkedStage(glm::vec2 p) {
    if (!inRoundedBox(p, {0.04f, 0.04f}, {0.96f, 0.96f}, 0.12f)) return Color(0.0f);
    const float stroke = 0.085f;
    bool check = toSegment(p, {0.24f, 0.52f}, {0.43f, 0.3f}) < stroke || toSegment(p, {0.43f, 0.3f}, {0.78f, 0.74f}) < stroke;
    return check ? Color(0.05f, 0.05f, 0.05f, 1.0f) : Color(1.0f);
}

// An off-road buggy from the side, facing right: the body white (the image's colour tints it),
// cabin window, tyres and rims dark or grey so they keep their look under any tint.
Color buggy(glm::vec2 p) {
    const Color tyre(0.08f, 0.08f, 0.08f, 1.0f), rim(0.6f, 0.6f, 0.62f, 1.0f), glass(0.15f, 0.2f, 0.26f, 1.0f);
    for (float x : {0.24f, 0.76f}) {
        float r = glm::length(p - glm::vec2(x, 0.2f));
        if (r < 0.07f) return rim;
        if (r < 0.16f) return tyre;
    }
    if (inRoundedBox(p, {0.04f, 0.22f}, {0.96f, 0.46f}, 0.06f)) return Color(1.0f);
    // Roll cage over a cabin that leans back.
    bool cabin = p.y >= 0.45f && p.y <= 0.74f && p.x >= 0.3f + (p.y - 0.45f) * 0.3f && p.x <= 0.68f - (p.y - 0.45f) * 0.6f;
    if (cabin) {
        bool window = p.y > 0.5f && p.y < 0.69f && p.x > 0.36f + (p.y - 0.45f) * 0.3f && p.x < 0.62f - (p.y - 0.45f) * 0.6f;
        return window ? glass : Color(1.0f);
    }
    return Color(0.0f);
}

// A cup on a stem and a base, white so that the image's colour makes it gold, silver or bronze.
Color trophy(glm::vec2 p) {
    float dx = std::abs(p.x - 0.5f);
    bool cup = p.y >= 0.46f && p.y <= 0.96f && dx <= 0.1f + 0.2f * (p.y - 0.46f) / 0.5f;
    float ring = glm::length(glm::vec2(dx - 0.3f, p.y - 0.76f));
    bool handles = dx > 0.25f && ring >= 0.06f && ring <= 0.11f;
    bool stem = p.y >= 0.18f && p.y < 0.47f && dx <= 0.05f;
    bool base = p.y >= 0.04f && p.y < 0.18f && dx <= 0.24f;
    return cup || handles || stem || base ? Color(1.0f) : Color(0.0f);
}

Color circle(glm::vec2 p) { return glm::length(p - glm::vec2(0.5f)) <= 0.5f ? Color(1.0f) : Color(0.0f); }

// A circle's rim, a tenth of its width thick: a halo round a round button.
Color ring(glm::vec2 p) {
    float r = glm::length(p - glm::vec2(0.5f));
    return r <= 0.5f && r >= 0.4f ? Color(1.0f) : Color(0.0f);
}

}  // namespace

void addUiSprites(SpriteLibrary& sprites) {
    sprites.addLoader([](std::string_view name) -> std::shared_ptr<const Texture> {
        if (name == "padlock") return draw(padlock);
        if (name == "gear") return draw(gear);
        if (name == "circle") return draw(circle);
        if (name == "ring") return draw(ring);
        if (name == "stage-bought") return draw(checkedStage);
        if (name == "buggy") return draw(buggy);
        if (name == "trophy") return draw(trophy);
        return nullptr;
    });
}

}  // namespace dirtline
