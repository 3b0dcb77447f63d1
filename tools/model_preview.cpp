// Draws data/models/<name>.json to a PNG from three sides (front three-quarter, side, top),
// flat-shaded in software, so models can be looked at without the game's renderer. Not part of
// the build; compile against the game library:
//   g++ -std=c++20 -O1 -Isrc tools/model_preview.cpp build/libdirtline_lib.a $(pkg-config --libs sdl2 bullet) -o build/model_preview
//   build/model_preview data/models car/body /tmp/body.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ModelBuilder.h"
#include "platform/scene/SceneLoader.h"

using namespace dirtline;

// Exits with 2 on wrong usage and 1 when the model cannot be loaded.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: model_preview MODELS_DIR NAME OUT.png\n");
        return 2;
    }
    std::shared_ptr<Mesh> mesh = ModelBuilder::load(argv[1], argv[2]);
    if (!mesh) {
        std::fprintf(stderr, "no model %s\n", argv[2]);
        return 1;
    }
    const int w = 300, h = 300, views = 3;
    // The three views lie side by side in one 900 by 300 RGB image, on a light grey background.
    std::vector<unsigned char> image(static_cast<std::size_t>(w * views * h * 3), 235);
    // The bounds start inside out, so the first vertex sets both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& v : mesh->vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // No vertex is further from the centre than half the diagonal, so 0.55 of it leaves a margin
    // however the model is turned: points land between about 13.6 and 286.4 of 300 pixels. All
    // views share this scale.
    const float extent = glm::length(hi - lo) * 0.55f;
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.4f, 1.0f, 0.6f));
    const glm::quat turns[views] = {eulerDegrees({25, 215, 0}), eulerDegrees({0, 270, 0}), eulerDegrees({90, 180, 0})};
    for (int view = 0; view < views; ++view) {
        // Camera looks along +z of `turns`; world points go into its frame by the inverse turn.
        const glm::quat toCamera = glm::inverse(turns[view]);
        std::vector<float> depth(static_cast<std::size_t>(w * h), std::numeric_limits<float>::max());
        for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                glm::vec3 c = toCamera * (mesh->vertices[mesh->triangles[t + static_cast<std::size_t>(k)]] - centre);
                // A parallel projection, with y flipped because image rows run downwards; z stays
                // in model units for the depth test.
                p[k] = {(c.x / extent * 0.5f + 0.5f) * w, (0.5f - c.y / extent * 0.5f) * h, c.z};
            }
            const glm::vec3 n = mesh->normals[mesh->triangles[t]];
            if (glm::dot(toCamera * n, glm::vec3(0, 0, 1)) > 0) continue;  // facing away: culled like the GPU would
            // The first vertex gives the whole triangle its colour and normal. Faces turned from
            // the sun keep 45 % brightness.
            const Color col = mesh->colors[mesh->triangles[t]] * (0.45f + 0.55f * std::max(0.0f, glm::dot(n, sun)));
            // Clamping the box to the tile keeps a triangle from drawing into the neighbouring
            // view.
            int x0 = std::max(0, static_cast<int>(std::min({p[0].x, p[1].x, p[2].x})));
            int x1 = std::min(w - 1, static_cast<int>(std::max({p[0].x, p[1].x, p[2].x})) + 1);
            int y0 = std::max(0, static_cast<int>(std::min({p[0].y, p[1].y, p[2].y})));
            int y1 = std::min(h - 1, static_cast<int>(std::max({p[0].y, p[1].y, p[2].y})) + 1);
            const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
            // Edge-on triangles cover no pixels and would divide by almost zero.
            if (std::abs(area) < 1e-6f) continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float px = x + 0.5f, py = y + 0.5f;
                    // Weights of the three corners at the pixel centre, all non-negative inside.
                    // Dividing by the signed area makes this hold for either winding. With corners
                    // (0,0), (10,0) and (0,10), pixel (2,3) gets 0.4, 0.25 and 0.35.
                    float a = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
                    float b = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
                    float c = 1 - a - b;
                    if (a < 0 || b < 0 || c < 0) continue;
                    float z = a * p[0].z + b * p[1].z + c * p[2].z;
                    auto i = static_cast<std::size_t>(y * w + x);
                    // Smaller z is nearer; on a tie the triangle drawn first stays.
                    if (z >= depth[i]) continue;
                    depth[i] = z;
                    // Rows span all views: view 1, x 10, y 2 gives (1800 + 300 + 10) * 3 = 6330.
                    auto o = static_cast<std::size_t>((y * w * views + view * w + x) * 3);
                    for (int k = 0; k < 3; ++k) image[o + static_cast<std::size_t>(k)] = static_cast<unsigned char>(std::clamp(col[k], 0.0f, 1.0f) * 255);
                }
        }
    }
    stbi_write_png(argv[3], w * views, h, 3, image.data(), w * views * 3);
    std::printf("%s: %zu triangles\n", argv[2], mesh->triangles.size() / 3);
    return 0;
}
