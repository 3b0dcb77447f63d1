#pragma once
// Draws the scene's MeshRenderers for one camera at a time: the sun's shadow map, the opaque
// meshes, then the transparent ones far to near.
//
// The renderers are gathered once a frame (world matrix, world box, instance data); each camera
// then keeps those inside its view, groups the opaque ones by mesh and draws every group as one
// instanced call, so a hundred copies of one tree cost one call. All instance data of a camera
// (opaque groups, shadow casters, transparent meshes) goes to the GPU in one upload.
#include <cstdint>
#include <vector>

#include "platform/render/Frustum.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/RenderView.h"
#include "platform/render/ShadowMap.h"

namespace dirtline {

class Camera;
class Engine;
class ModelLibrary;

class MeshDrawer {
public:
    explicit MeshDrawer(bool gles);
    ~MeshDrawer();
    MeshDrawer(const MeshDrawer&) = delete;
    MeshDrawer& operator=(const MeshDrawer&) = delete;

    void gather(Engine& engine, ModelLibrary* models);
    // Culls for the camera, fits and draws the shadow map, uploads the instances. Leaves the
    // shadow map's frame buffer bound.
    void prepare(const Camera& camera, const RenderView& view, DrawCounters& counters);
    // Into the bound frame buffer, after the sky.
    void drawOpaque(const RenderView& view, DrawCounters& counters);
    void drawTransparent(const RenderView& view, DrawCounters& counters);
    // Frees the GPU copies of meshes that are gone (every so many frames).
    void endFrame();

    std::size_t gatheredCount() const { return _items.size(); }
    const GpuMeshCache& meshes() const { return _cache; }

private:
    struct Instance {
        glm::vec4 model[4];
        glm::vec4 normal[3];
        glm::vec4 tint;
        glm::vec4 flags;  // x: unlit
    };
    struct Item {
        const GpuMesh* gpu;
        Box world;
        Instance instance;
        bool transparent, castShadows, mirrored;
        float distance;  // squared, from the camera being drawn
    };
    struct Batch {
        const GpuMesh* gpu;
        bool mirrored;
        GLsizei first, count;  // in the camera's instance array
        float nearest = 0.0f;  // the squared distance of its nearest instance's middle
    };

    void batch(std::vector<std::size_t>& indices, std::vector<Batch>& out);
    void drawBatches(const std::vector<Batch>& batches, DrawCounters& counters);
    void setLitUniforms(const RenderView& view);

    GlProgram _lit, _depth;
    struct {
        GLint viewProj, lightViewProj, normalOffset, toSun, sunColor, ambient, cameraPosition, fogColor, fog, shadows,
            shadowMap;
    } _u{};
    GLint _depthLightViewProj = -1;
    GLuint _instanceBuffer = 0;
    GpuMeshCache _cache;
    ShadowMap _shadowMap;
    ShadowFit _shadowFit;
    bool _shadowsDrawn = false;
    std::uint64_t _frames = 0;

    std::vector<Item> _items;
    std::vector<Instance> _instances;
    std::vector<Batch> _opaque, _casters, _transparent;
    std::vector<std::size_t> _scratch;
};

}  // namespace dirtline
