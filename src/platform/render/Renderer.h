#pragma once
// The drawing side (added only with a window). Each frame, for every active, enabled Camera in
// rising depth: the sun's shadow map, the sky (a gradient from the horizon to the top), the
// opaque meshes, the transparent meshes far to near, the particles, and, when the camera asks for
// fast approximate anti-aliasing, an FXAA pass from an offscreen target. Then the overlays (the
// UI painter first) in the order they were added, over the finished 3D picture, and the swap.
//
// Where the graphics level's pixel budget (RenderQuality) is smaller than the window, the cameras
// draw into a smaller target instead, without FXAA, which one copy stretches over the frame before
// the overlays; the UI stays at the window's resolution. The low level also trades the shadow map
// for blob shadows. The copy filters linearly on a GPU and takes the nearest pixel on a software
// renderer, where filtering each of a phone screen's pixels costs as much as drawing the scene.
//
// Frames are drawn straight into the window. With keepFrames on (screenshots, image tests) they
// are drawn into an offscreen frame target instead and copied to the window, so the last
// finished frame can still be read back after the swap; the copy costs a few milliseconds a
// frame on a software renderer, which is why it is not always on.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/app/Window.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"

namespace dirtline {

class Camera;
class MeshDrawer;
class ParticleDrawer;
struct RenderView;

class Renderer : public EngineSystem {
public:
    // Paints over the finished 3D frame; the frame target is bound with a viewport of the whole
    // drawable, depth test and face culling off, alpha blending on.
    using Overlay = std::function<void(glm::ivec2 drawableSize)>;

    // Needs the window's context current; throws std::runtime_error when a shader does not build.
    Renderer(Engine& engine, Window& window);
    ~Renderer() override;

    void addOverlay(Overlay overlay) { _overlays.push_back(std::move(overlay)); }
    void onInput() override { _frameStart = FrameStats::Clock::now(); }
    void onDraw() override;
    void onDestroying(GameObject& object) override { _stats.forget(object); }

    void setKeepFrames(bool on) { _keepFrames = on; }
    FrameStats& stats() { return _stats; }
    // Meshes with buffers on the GPU (freed a while after the last holder lets go).
    std::size_t cachedMeshCount() const;
    // The last drawn frame, overlays included, rows from the top; empty before the first frame
    // drawn with keepFrames on.
    Texture readFrame() const;
    bool saveScreenshot(const std::filesystem::path& file) const;

private:
    RenderView viewFor(const Camera& camera) const;
    void drawCamera(const Camera& camera, DrawCounters& counters);
    void drawSky(const RenderView& view, DrawCounters& counters);
    void drawFxaa(DrawCounters& counters);
    void bindFrame() const;
    // Where the cameras draw: the frame, or the smaller scene target, which showScaledScene then
    // stretches over the whole frame.
    void bindSceneTarget() const;
    void showScaledScene(DrawCounters& counters);

    // Declared first so the context outlives every GL object below.
    std::shared_ptr<Window::Surface> _surface;
    Engine& _engine;
    std::unique_ptr<MeshDrawer> _meshes;
    std::unique_ptr<ParticleDrawer> _particles;
    GlProgram _sky, _fxaa;
    GLint _skyInverse = -1, _skyTop = -1, _skyHorizon = -1, _fxaaScene = -1, _fxaaTexel = -1;
    glm::ivec2 _size{0};  // of the drawable this frame
    GLuint _emptyVertexArray = 0;
    RenderTarget _frame, _scene;  // _scene: the FXAA pass's input
    RenderTarget _scaled;         // the 3D scene within the level's pixel budget
    bool _drawScaled = false;     // this frame's cameras draw into _scaled
    bool _blobShadows = false;    // this frame's cameras draw blobs instead of the shadow map
    bool _softwareGl = false;     // the context is a software renderer's
    std::optional<FrameStats::Clock::time_point> _frameStart;  // this frame's, from its input phase
    std::vector<Overlay> _overlays;
    FrameStats _stats;
    bool _keepFrames = false;
    bool _keptFrame = false;
};

}  // namespace dirtline
