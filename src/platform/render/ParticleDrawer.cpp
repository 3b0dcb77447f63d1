/*
 * Builds camera-facing particle quads and ground-hugging shadow quads on the CPU and draws both
 * through submit(), with one program and one generated sprite. draw() and drawBlobShadows() each
 * refill the shared _vertices from scratch, so either may run without the other. Both blend over
 * what is in the target and test against its depth, so the opaque meshes must be drawn before
 * them.
 */
#include "platform/render/ParticleDrawer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/app/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/Texture.h"

namespace dirtline {
namespace {

constexpr int spriteSize = 64;

// Clamps, then rounds to the nearest step: 0.5 becomes 128 and 1.7 becomes 255. Unclamped values
// would not fit the byte.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Texture ParticleDrawer::softDisc(int size) {
    Texture t(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, mapped to -1..1: at size 64, column 0 lies at -0.984 and
            // column 63 at 0.984, so the disc is symmetric.
            glm::vec2 p = (glm::vec2(x, y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            // The limit keeps the corners clear. A corner pixel has a squared radius of about
            // 1.94, and without the limit the square below would lift its alpha to 0.88.
            float r2 = std::min(1.0f, glm::dot(p, p));
            // Falls to 0 with no visible edge at the rim; halfway out the alpha is 0.75 * 0.75 =
            // 0.56.
            float a = (1.0f - r2) * (1.0f - r2);
            t.setPixel(x, y, Color(1.0f, 1.0f, 1.0f, a));
        }
    return t;
}

ParticleDrawer::ParticleDrawer(bool gles) : _program("particles", shaders::particleVertex, shaders::particleFragment, gles) {
    _viewProj = _program.uniform("uViewProj");
    _cameraPosition = _program.uniform("uCameraPosition");
    _fogColor = _program.uniform("uFogColor");
    _fog = _program.uniform("uFog");
    _sprite = _program.uniform("uSprite");

    Texture disc = softDisc(spriteSize);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, disc.width(), disc.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 disc.pixels().data());
    // The minifying filter set next reads mipmaps; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so the shader receives the bytes as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The vertex array remembers its index buffer, so submit() gets it back by binding the vertex
    // array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBindVertexArray(0);
}

ParticleDrawer::~ParticleDrawer() {
    if (_vertexArray) glDeleteVertexArrays(1, &_vertexArray);
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    if (_texture) glDeleteTextures(1, &_texture);
}

// Gathers the visible particles of every enabled system into one list before sorting, so
// overlapping systems blend in the right order with each other and not just within themselves.
void ParticleDrawer::draw(Engine& engine, const RenderView& view, DrawCounters& counters) {
    _sorted.clear();
    // In this left-handed world right cross up points into the view: x cross y gives +z.
    const glm::vec3 forward = glm::normalize(glm::cross(view.right, view.up));
    for (ParticleSystem* system : engine.ComponentsOfType<ParticleSystem>()) {
        if (!system->enabled() || !Engine::isFindable(system->gameObject())) continue;
        for (const ParticleSystem::Particle& p : system->particles()) {
            Color c = system->colorAt(p);
            float size = system->sizeAt(p);
            if (c.a <= 0.0f || size <= 0.0f) continue;
            // Sorted by depth along the view direction and not by distance from the eye, which
            // suits quads parallel to the screen.
            _sorted.push_back({glm::dot(p.position - view.position, forward), p.position, size, c});
        }
    }
    if (_sorted.empty()) return;
    std::sort(_sorted.begin(), _sorted.end(), [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });

    _vertices.clear();
    for (const Sorted& s : _sorted) {
        // The size is the full edge length, so each corner lies half of it from the centre along
        // both camera axes.
        glm::vec3 r = view.right * (s.size * 0.5f), u = view.up * (s.size * 0.5f);
        std::uint8_t c[4] = {channel(s.color.r), channel(s.color.g), channel(s.color.b), channel(s.color.a)};
        const glm::vec3 corners[4] = {s.position - r - u, s.position - r + u, s.position + r + u, s.position + r - u};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
            _vertices.push_back({{corners[i].x, corners[i].y, corners[i].z}, {uvs[i][0], uvs[i][1]}, {c[0], c[1], c[2], c[3]}});
    }

    submit(view, counters);
}

// Casts a ray straight down from each blob's object and lays a dark quad on what it hits, fading
// with height. Without a physics system, or with nothing hit within reach, no blob is drawn.
void ParticleDrawer::drawBlobShadows(Engine& engine, const RenderView& view, DrawCounters& counters) {
    Physics* physics = engine.system<Physics>();
    if (!physics) return;
    _vertices.clear();
    for (BlobShadow* blob : engine.ComponentsOfType<BlobShadow>()) {
        if (!blob->enabled() || !Engine::isFindable(blob->gameObject())) continue;
        const Transform& t = blob->transform();
        const glm::vec3 origin = t.position();
        // Past the object's own layer, so a car's blob lies on the ground and not on its body.
        const std::uint32_t mask = ~layerBit(blob->gameObject().layer() & 31);
        RaycastHit hit;
        if (!physics->Raycast(origin, {0, -1, 0}, blob->reach, hit, mask)) continue;
        // Fades linearly to nothing at full reach: opacity 0.6, reach 2 and a hit at 0.5 give 0.6
        // * 0.75 = 0.45. The lower limit on the divisor guards against a reach of zero.
        const float alpha = blob->opacity * (1.0f - hit.distance / std::max(blob->reach, 1e-3f));
        if (alpha <= 0.0f) continue;
        // Removes the part of forward that runs along the normal, so the blob turns with its
        // object yet lies flat on a slope.
        glm::vec3 along = t.forward() - hit.normal * glm::dot(t.forward(), hit.normal);
        // An object pointing straight at or away from the ground leaves almost nothing to
        // normalise, so a fixed direction stands in.
        if (glm::dot(along, along) < 1e-6f) along = glm::vec3(0, 0, 1);
        along = glm::normalize(along) * (blob->size.y * 0.5f);
        // At right angles to both the normal and the length; size.x is the width and size.y the
        // length.
        const glm::vec3 across = glm::normalize(glm::cross(hit.normal, along)) * (blob->size.x * 0.5f);
        const glm::vec3 centre = hit.point + hit.normal * 0.04f;  // clear of the ground's depth
        const std::uint8_t c[4] = {0, 0, 0, channel(alpha)};
        const glm::vec3 corners[4] = {centre - across - along, centre - across + along, centre + across + along,
                                      centre + across - along};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
            _vertices.push_back({{corners[i].x, corners[i].y, corners[i].z}, {uvs[i][0], uvs[i][1]}, {c[0], c[1], c[2], c[3]}});
    }
    submit(view, counters);
}

// Draws whatever the caller left in _vertices, four corners to a quad in the order the indices
// expect, and restores depth writing and blending afterwards.
void ParticleDrawer::submit(const RenderView& view, DrawCounters& counters) {
    if (_vertices.empty()) return;
    // Bound before any index upload, because the index buffer binding belongs to the vertex array.
    glBindVertexArray(_vertexArray);
    const std::size_t quads = _vertices.size() / 4;
    // The indices depend only on the quad's number, so they are rebuilt only when more quads are
    // needed than ever before. At least doubling keeps that rare: after 100 quads, 101 make room
    // for 200.
    if (quads > _indexedQuads) {
        _indexedQuads = std::max(quads, _indexedQuads * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(_indexedQuads * 6);
        // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6, 4, 6,
        // 7.
        for (std::uint32_t q = 0; q < _indexedQuads; ++q)
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + i);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);

    _program.use();
    glUniformMatrix4fv(_viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(_cameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(_fogColor, 1, glm::value_ptr(view.fogColor));
    glm::vec3 fog = view.fogUniform();
    glUniform3fv(_fog, 1, glm::value_ptr(fog));
    glUniform1i(_sprite, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture);

    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by nearer meshes but leave no depth, so their clear sprite corners
    // can't cut into later quads.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Draws only the quads present, though the index buffer may hold more.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++counters.drawCalls;
    counters.triangles += quads * 2;
    // Depth writing must be back on before the next depth clear, which obeys the mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace dirtline
