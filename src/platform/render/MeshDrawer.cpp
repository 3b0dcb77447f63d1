/*
 * Turns the scene's renderers into instanced draw calls. gather() fills _items once a frame; for a
 * camera, prepare() then culls them into opaque, shadow-caster and transparent batches, which are
 * ranges of one shared _instances array. The draw calls read those ranges from the instance
 * buffer, so drawOpaque() and drawTransparent() must follow prepare() for the same camera and come
 * before the next one's. Items and batches point into the mesh cache, so endFrame(), which may
 * sweep it, belongs after the frame's last draw.
 */
#include "platform/render/MeshDrawer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/app/Engine.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderShaders.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

constexpr GLuint firstInstanceAttribute = 3;
// Has to match the layout of Instance, which drawBatches() walks one vec4 at a time: 4 + 3 + 1 + 1
// = 9. A member added there needs a higher count here.
constexpr GLuint instanceAttributes = 9;  // vec4s: model 4, normal matrix 3, tint, flags
constexpr GLint shadowUnit = 1;
// Frames between sweeps of the GPU copies of meshes that are gone.
constexpr std::uint64_t sweepInterval = 120;
// Shadow casters this far beyond the fitted sphere toward the sun still throw their shadows in.
constexpr float casterReachFactor = 2.0f;

}  // namespace

MeshDrawer::MeshDrawer(bool gles)
    : _lit("lit", shaders::litVertex, shaders::litFragment, gles),
      _depth("depth", shaders::depthVertex, shaders::depthFragment, gles) {
    // Filled by position, so the order must follow the members of _u in the header. They are all
    // GLint, and a swapped pair would compile and set the wrong uniform.
    _u = {_lit.uniform("uViewProj"),     _lit.uniform("uLightViewProj"), _lit.uniform("uNormalOffset"),
          _lit.uniform("uToSun"),        _lit.uniform("uSunColor"),      _lit.uniform("uAmbient"),
          _lit.uniform("uCameraPosition"), _lit.uniform("uFogColor"),    _lit.uniform("uFog"),
          _lit.uniform("uShadows"),      _lit.uniform("uShadowMap")};
    _depthLightViewProj = _depth.uniform("uLightViewProj");
    glGenBuffers(1, &_instanceBuffer);
}

MeshDrawer::~MeshDrawer() {
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
}

void MeshDrawer::gather(Engine& engine, ModelLibrary* models) {
    _items.clear();
    for (MeshRenderer* renderer : engine.ComponentsOfType<MeshRenderer>()) {
        if (!renderer->enabled() || !Engine::isFindable(renderer->gameObject())) continue;
        GameObject& object = renderer->gameObject();
        auto* filter = object.GetComponent<MeshFilter>();
        if (!filter) continue;
        std::shared_ptr<const Mesh> mesh = filter->mesh;
        // A mesh set in code wins; the model name is looked up only without one.
        if (!mesh && !filter->model.empty() && models) mesh = models->find(filter->model);
        if (!mesh) continue;
        const GpuMesh& gpu = _cache.get(mesh, object);
        if (!gpu.valid) continue;

        const glm::mat4 model = object.transform().localToWorldMatrix();
        const glm::mat3 linear(model);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
        // scale of (2, 1, 1) turns normals by (0.5, 1, 1).
        const glm::mat3 normal = glm::transpose(glm::inverse(linear));
        // A negative determinant means the transform mirrors the mesh, as a scale of (-1, 1, 1)
        // does, which reverses the triangles' winding. The distance stays 0 until prepare()
        // measures it for a camera.
        Item item{&gpu, Box{gpu.boundsMin, gpu.boundsMax}.transformed(model), {}, renderer->transparent,
                  renderer->castShadows, glm::determinant(linear) < 0.0f, 0.0f};
        for (int c = 0; c < 4; ++c) item.instance.model[c] = model[c];
        for (int c = 0; c < 3; ++c) item.instance.normal[c] = glm::vec4(normal[c], 0.0f);
        item.instance.tint = renderer->color;
        item.instance.flags = glm::vec4(renderer->unlit ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        _items.push_back(item);
    }
}

// Appends the indexed items to _instances and describes each run of equal mesh and mirroring as
// one batch. Trees at squared distances 9 and 4 and a car at 1 may give {tree, first 0, count 2,
// nearest 4} and {car, first 2, count 1, nearest 1}; the last sort puts the car first, while its
// instances stay at index 2.
void MeshDrawer::batch(std::vector<std::size_t>& indices, std::vector<Batch>& out) {
    out.clear();
    // Near copies first within a group, so the depth test spares the far ones' shading.
    std::sort(indices.begin(), indices.end(), [this](std::size_t a, std::size_t b) {
        const Item &x = _items[a], &y = _items[b];
        // The address merely brings copies of one mesh together; the sort of the finished batches
        // decides the drawing order.
        if (x.gpu != y.gpu) return x.gpu < y.gpu;
        if (x.mirrored != y.mirrored) return x.mirrored < y.mirrored;
        return x.distance < y.distance;
    });
    for (std::size_t i : indices) {
        const Item& item = _items[i];
        // A run's first item is its nearest, so its distance serves for the whole batch.
        if (out.empty() || out.back().gpu != item.gpu || out.back().mirrored != item.mirrored)
            out.push_back({item.gpu, item.mirrored, static_cast<GLsizei>(_instances.size()), 0, item.distance});
        _instances.push_back(item.instance);
        ++out.back().count;
    }
    // Then the groups near first too: the cars and the props before the wide ground and road,
    // whose middles lie far off, so that the ground's hidden pixels fail the depth test unshaded.
    std::stable_sort(out.begin(), out.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
}

void MeshDrawer::prepare(const Camera& camera, const RenderView& view, DrawCounters& counters) {
    _instances.clear();
    const Frustum cameraFrustum(view.viewProjection);
    for (Item& item : _items) {
        glm::vec3 center = (item.world.min + item.world.max) * 0.5f;
        // Left squared, since it is only compared.
        item.distance = glm::dot(center - view.position, center - view.position);
    }

    _scratch.clear();
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (!_items[i].transparent && cameraFrustum.intersects(_items[i].world)) _scratch.push_back(i);
    batch(_scratch, _opaque);

    // Reset for each camera, so that one without shadows does not use the previous camera's map.
    _shadowsDrawn = false;
    _casters.clear();
    if (view.shadows) {
        const int resolution = std::clamp(view.shadowResolution, 256, 8192);
        _shadowFit = ShadowMap::fit(ShadowMap::viewSlice(camera, view.shadowDistance), view.sunDirection, resolution,
                                    view.shadowDistance * casterReachFactor);
        // Casters are tested against the light's volume, not the camera's, because a mesh outside
        // the view can still throw a shadow into it. One item may thus appear in _instances twice.
        const Frustum lightFrustum(_shadowFit.lightViewProjection);
        _scratch.clear();
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (!_items[i].transparent && _items[i].castShadows && lightFrustum.intersects(_items[i].world))
                _scratch.push_back(i);
        batch(_scratch, _casters);
        // Nothing to cast a shadow: no map to clear, and no lookups in the lit pass.
        if (!_casters.empty()) {
            _shadowMap.ensure(resolution);
            _shadowsDrawn = true;
        }
    }

    _scratch.clear();
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].transparent && cameraFrustum.intersects(_items[i].world)) _scratch.push_back(i);
    // Blending needs far before near, so each transparent item becomes a batch of its own:
    // grouping by mesh would break that order. Ties keep the order of gathering.
    std::stable_sort(_scratch.begin(), _scratch.end(),
                     [&](std::size_t a, std::size_t b) { return _items[a].distance > _items[b].distance; });
    _transparent.clear();
    for (std::size_t i : _scratch) {
        _transparent.push_back({_items[i].gpu, _items[i].mirrored, static_cast<GLsizei>(_instances.size()), 1});
        _instances.push_back(_items[i].instance);
    }

    // Uploaded after the three lists are complete and before the shadow pass, the first to read
    // the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance)), _instances.data(),
                 GL_STREAM_DRAW);

    if (!_shadowsDrawn) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowMap.framebuffer());
    glViewport(0, 0, _shadowMap.size(), _shadowMap.size());
    // glClear obeys the depth mask, so writing must be on before the clear or old depths would
    // remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both faces cast (single-sided ground and thin props too); the offset keeps lit faces
    // from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    _depth.use();
    glUniformMatrix4fv(_depthLightViewProj, 1, GL_FALSE, glm::value_ptr(_shadowFit.lightViewProjection));
    drawBatches(_casters, counters);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void MeshDrawer::drawBatches(const std::vector<Batch>& batches, DrawCounters& counters) {
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer must be bound before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    bool mirrored = false;
    glFrontFace(GL_CW);  // the world is left-handed: clockwise on screen faces the viewer
    for (const Batch& b : batches) {
        if (b.mirrored != mirrored) {
            mirrored = b.mirrored;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        glBindVertexArray(b.gpu->vertexArray);
        // OpenGL 3.3 and ES 3.0 have no base-instance draw, so the attribute pointers themselves
        // move to the batch's first instance. With 144 bytes an instance, first = 2 starts at byte
        // 288. This is repeated for every batch, as one mesh's vertex array serves several passes
        // with different offsets.
        const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(Instance);
        for (GLuint a = 0; a < instanceAttributes; ++a) {
            const GLuint location = firstInstanceAttribute + a;
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
            glVertexAttribDivisor(location, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, b.gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++counters.drawCalls;
        // Counts the copies too: 300 indices drawn 10 times add 1000 triangles.
        counters.triangles += static_cast<std::uint64_t>(b.gpu->indexCount / 3) * static_cast<std::uint64_t>(b.count);
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void MeshDrawer::setLitUniforms(const RenderView& view) {
    _lit.use();
    glUniformMatrix4fv(_u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniformMatrix4fv(_u.lightViewProj, 1, GL_FALSE, glm::value_ptr(_shadowFit.lightViewProjection));
    // One and a half shadow texels in world units: a texel of 0.04 gives 0.06.
    glUniform1f(_u.normalOffset, _shadowsDrawn ? 1.5f * _shadowFit.texelWorld : 0.0f);
    // sunDirection is the way the light travels, so it is negated; it must not be zero, or
    // normalizing gives NaN.
    glm::vec3 toSun = -glm::normalize(view.sunDirection);
    glUniform3fv(_u.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(_u.sunColor, 1, glm::value_ptr(view.sunColor));
    glUniform3fv(_u.ambient, 1, glm::value_ptr(view.ambient));
    glUniform3fv(_u.cameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(_u.fogColor, 1, glm::value_ptr(view.fogColor));
    glm::vec3 fog = view.fogUniform();
    glUniform3fv(_u.fog, 1, glm::value_ptr(fog));
    glUniform1i(_u.shadows, _shadowsDrawn ? 1 : 0);
    glUniform1i(_u.shadowMap, shadowUnit);
    glActiveTexture(GL_TEXTURE0 + shadowUnit);
    glBindTexture(GL_TEXTURE_2D, _shadowMap.texture());
    glActiveTexture(GL_TEXTURE0);
}

void MeshDrawer::drawOpaque(const RenderView& view, DrawCounters& counters) {
    setLitUniforms(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The sky already made the target opaque; a tint's alpha on an opaque mesh must not undo that.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    drawBatches(_opaque, counters);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void MeshDrawer::drawTransparent(const RenderView& view, DrawCounters& counters) {
    if (_transparent.empty()) return;
    setLitUniforms(view);
    glEnable(GL_DEPTH_TEST);
    // Tested against the opaque depths but not written, so transparent surfaces do not cut out one
    // another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5
    // + 1 × 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Decals such as skid marks are seen from whichever side the camera is on.
    glDisable(GL_CULL_FACE);
    drawBatches(_transparent, counters);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void MeshDrawer::endFrame() {
    // Counted up before the test, so the first sweep comes at the end of frame 120. Pointers held
    // in _items may be stale afterwards, until gather() rebuilds them.
    if (++_frames % sweepInterval == 0) _cache.sweep();
}

}  // namespace dirtline
