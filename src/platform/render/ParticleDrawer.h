#pragma once
// Draws every playing ParticleSystem's particles as quads facing the camera, blended far to near
// over the finished meshes, with a soft round sprite made here (no image file). All particles of
// a camera go in one stream buffer and one draw call. The low graphics level's blob shadows are
// quads of the same sprite lying on the ground.
#include <cstdint>
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderView.h"

namespace dirtline {

class Engine;
class Texture;

class ParticleDrawer {
public:
    explicit ParticleDrawer(bool gles);
    ~ParticleDrawer();
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

    void draw(Engine& engine, const RenderView& view, DrawCounters& counters);
    // The BlobShadow blobs, after the opaque meshes, in the same way and with the same sprite.
    void drawBlobShadows(Engine& engine, const RenderView& view, DrawCounters& counters);

    // The sprite: white, its alpha falling smoothly from 1 at the centre to 0 at the rim.
    static Texture softDisc(int size);

private:
    // Uploads the quads in _vertices (four corners each) and draws them blended over the scene.
    void submit(const RenderView& view, DrawCounters& counters);

    struct Vertex {
        float position[3];
        float uv[2];
        std::uint8_t color[4];
    };

    GlProgram _program;
    GLint _viewProj = -1, _cameraPosition = -1, _fogColor = -1, _fog = -1, _sprite = -1;
    GLuint _vertexArray = 0, _vertexBuffer = 0, _indexBuffer = 0, _texture = 0;
    std::size_t _indexedQuads = 0;
    std::vector<Vertex> _vertices;
    struct Sorted {
        float distance;
        glm::vec3 position;
        float size;
        Color color;
    };
    std::vector<Sorted> _sorted;
};

}  // namespace dirtline
