/*
 * Turns the scene into a finished window picture once per frame and shares one set of targets, GL
 * programs and counters across all its passes. onInput stamps the frame's start; onDraw then sorts
 * the cameras, picks the target, draws each camera through drawCamera, stretches a scaled scene,
 * runs the overlays and swaps. The choices in _size, _drawScaled and _blobShadows are made before
 * the first camera draws, because the bind helpers and passes read them. The time from input to
 * after the swap goes back to RenderQuality, closing the loop that sets the next frames' scale.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/AssetLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshDrawer.h"
#include "platform/render/ParticleDrawer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderView.h"
#include "platform/scene/GameObject.h"

namespace dirtline {
namespace {

// A scene without a Light is lit by a sun high in the south-west, with shadows.
const glm::vec3 defaultSunEuler{50.0f, -30.0f, 0.0f};
const Color defaultSunColor{1.0f, 0.96f, 0.88f, 1.0f};
// Cleared to when no camera draws (menus drawn by the UI alone).
const Color noCameraColor{0.08f, 0.09f, 0.1f, 1.0f};

// Gives the first enabled, findable component in the order the engine lists them, or null when
// there is none, so callers need a fallback. Further ones are ignored.
template <class T>
T* firstEnabled(Engine& engine) {
    for (T* t : engine.ComponentsOfType<T>())
        if (t->enabled() && Engine::isFindable(t->gameObject())) return t;
    return nullptr;
}

}  // namespace

// Members initialise in declaration order, so _surface is set before the drawers and programs that
// read its gles flag.
Renderer::Renderer(Engine& engine, Window& window)
    : _surface(window.surface()),
      _engine(engine),
      _meshes(std::make_unique<MeshDrawer>(_surface->gles)),
      _particles(std::make_unique<ParticleDrawer>(_surface->gles)),
      _sky("sky", shaders::skyVertex, shaders::skyFragment, _surface->gles),
      _fxaa("fxaa", shaders::fullscreenVertex, shaders::fxaaFragment, _surface->gles),
      _stats(engine) {
    _skyInverse = _sky.uniform("uInverseViewProj");
    _skyTop = _sky.uniform("uTop");
    _skyHorizon = _sky.uniform("uHorizon");
    _fxaaScene = _fxaa.uniform("uScene");
    _fxaaTexel = _fxaa.uniform("uTexel");
    // Core profile GL refuses to draw without a bound vertex array, even when the vertex shader
    // reads no attributes, so the fullscreen triangles bind this empty one.
    glGenVertexArrays(1, &_emptyVertexArray);
    // glGetString may return null, and building a std::string from that would be undefined; then
    // the context counts as a GPU.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string renderer = name;
        for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
            if (renderer.find(software) != std::string::npos) _softwareGl = true;
    }
    window.addEventListener([this](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3) _stats.toggleOverlay();
    });
}

// The body runs before any member is destroyed, so the context held by _surface is still there for
// these GL deletions.
Renderer::~Renderer() {
    _overlays.clear();  // an overlay may hold GL objects of its own
    _meshes.reset();
    _particles.reset();
    if (_emptyVertexArray) glDeleteVertexArrays(1, &_emptyVertexArray);
}

RenderView Renderer::viewFor(const Camera& camera) const {
    RenderView v;
    const Transform& t = camera.transform();
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();

    static const RenderSettings defaults;
    const RenderSettings* settings = firstEnabled<RenderSettings>(_engine);
    const RenderSettings& s = settings ? *settings : defaults;
    v.skyTop = glm::vec3(s.skyTopColor);
    v.skyHorizon = glm::vec3(s.skyHorizonColor);
    v.ambient = glm::vec3(s.ambientColor);
    v.fog = s.fog;
    v.fogColor = glm::vec3(s.fogColor);
    v.fogStart = s.fogStart;
    v.fogEnd = s.fogEnd;
    // A distance of zero or less becomes 1, so the shadowed slice of the view keeps some depth.
    v.shadowDistance = std::max(1.0f, s.shadowDistance);
    v.shadowResolution = s.shadowResolution;

    if (const Light* sun = firstEnabled<Light>(_engine)) {
        v.sunDirection = sun->transform().forward();
        v.sunColor = glm::vec3(sun->color) * sun->intensity;
        v.shadows = sun->shadows;
    } else {
        v.sunDirection = eulerDegrees(defaultSunEuler) * glm::vec3(0, 0, 1);
        v.sunColor = glm::vec3(defaultSunColor);
        v.shadows = true;
    }
    return v;
}

// Framebuffer 0 is the window itself. The viewport is set each time because passes into targets of
// another size may have changed it.
void Renderer::bindFrame() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _keepFrames ? _frame.framebuffer() : 0);
    glViewport(0, 0, _size.x, _size.y);
}

void Renderer::onDraw() {
    _stats.beginDraw(FrameStats::Clock::now());
    DrawCounters counters;
    // A window without area reports zero; at least one pixel a side keeps the targets valid and
    // the texel size in drawFxaa finite.
    _size = glm::max(_surface->drawableSize(), glm::ivec2(1));
    if (_keepFrames) _frame.ensure(_size);

    std::vector<Camera*> cameras;
    for (Camera* c : _engine.ComponentsOfType<Camera>())
        if (c->enabled() && Engine::isFindable(c->gameObject())) cameras.push_back(c);
    // Cameras of equal depth keep the engine's order, so which one draws on top does not vary
    // between frames.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    if (!cameras.empty()) _meshes->gather(_engine, _engine.system<ModelLibrary>());
    RenderQuality* quality = _engine.system<RenderQuality>();
    const float scale = quality ? quality->scale(_size) : 1.0f;
    _drawScaled = !cameras.empty() && scale < 1.0f;
    _blobShadows = quality && quality->blobShadows();
    // Adding 0.5 before the cut to integers rounds to nearest: 1001 pixels at scale 0.5 give
    // 500.5, then 501. The outer max keeps a very thin window from rounding to zero.
    if (_drawScaled) _scaled.ensure(glm::max(glm::ivec2(glm::vec2(_size) * scale + 0.5f), glm::ivec2(1)));
    bindSceneTarget();
    glClearColor(noCameraColor.r, noCameraColor.g, noCameraColor.b, 1.0f);
    // glClear skips the depth buffer while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras) drawCamera(*camera, counters);
    if (_drawScaled) showScaledScene(counters);

    bindFrame();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own source factor of one so an opaque frame stays opaque: half-transparent
    // paint over alpha 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Overlay& overlay : _overlays) {
        overlay(_size);
        // An overlay may bind another target or viewport, so the next one gets the frame back.
        bindFrame();
    }
    glDisable(GL_BLEND);

    if (_keepFrames) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    _surface->swap();
    // After a frame drawn with keepFrames off, _frame no longer matches the window, so readFrame
    // goes back to returning an empty texture.
    _keptFrame = _keepFrames;
    _meshes->endFrame();
    _stats.endDraw(counters);
    if (quality && _frameStart)
        quality->frameWorked(std::chrono::duration<double>(FrameStats::Clock::now() - *_frameStart).count());
    // Without a new input phase the next draw has no start time and is not measured.
    _frameStart.reset();
}

void Renderer::drawCamera(const Camera& camera, DrawCounters& counters) {
    RenderView view = viewFor(camera);
    // A stretched picture's edges are already soft or already blocky; FXAA on top would cost a
    // pass over the window's every pixel.
    const bool fxaa = camera.antiAliasing == Camera::AntiAliasing::FastApproximate && !_drawScaled;
    // Must come before prepare, which takes this view and its shadow switch.
    if (_blobShadows) view.shadows = false;
    _meshes->prepare(camera, view, counters);

    if (fxaa) {
        _scene.ensure(_size);
        _scene.bind();
    } else {
        bindSceneTarget();
    }
    glDepthMask(GL_TRUE);
    // Only depth is cleared, so each camera starts with its own depth while earlier colour stays
    // until drawn over.
    glClear(GL_DEPTH_BUFFER_BIT);
    _meshes->drawOpaque(view, counters);
    if (_blobShadows) _particles->drawBlobShadows(_engine, view, counters);
    // After the opaque meshes, the depth test spares the sky the pixels they cover; before the
    // blended passes, so those have it behind them.
    drawSky(view, counters);
    _meshes->drawTransparent(view, counters);
    _particles->draw(_engine, view, counters);
    if (fxaa) drawFxaa(counters);
}

void Renderer::bindSceneTarget() const {
    if (!_drawScaled) {
        bindFrame();
        return;
    }
    _scaled.bind();
}

// Copies colour only, since the overlays run without a depth test. It leaves different read and
// draw framebuffers bound, which onDraw's following bindFrame puts right.
void Renderer::showScaledScene(DrawCounters& counters) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scaled.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _keepFrames ? _frame.framebuffer() : 0);
    glBlitFramebuffer(0, 0, _scaled.size().x, _scaled.size().y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT,
                      _softwareGl ? GL_NEAREST : GL_LINEAR);
    ++counters.drawCalls;
}

void Renderer::drawSky(const RenderView& view, DrawCounters& counters) {
    glEnable(GL_DEPTH_TEST);
    // Lets sky at the far plane pass against a depth buffer cleared to the same value; GL_LESS,
    // restored below, would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _sky.use();
    glm::mat4 inverse = glm::inverse(view.viewProjection);
    glUniformMatrix4fv(_skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(_skyTop, 1, glm::value_ptr(view.skyTop));
    glUniform3fv(_skyHorizon, 1, glm::value_ptr(view.skyHorizon));
    glBindVertexArray(_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++counters.drawCalls;
    counters.triangles += 1;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::drawFxaa(DrawCounters& counters) {
    // Goes straight to the frame, since drawCamera uses FXAA only when the scene is not scaled.
    bindFrame();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    _fxaa.use();
    glUniform1i(_fxaaScene, 0);
    glUniform2f(_fxaaTexel, 1.0f / static_cast<float>(_scene.size().x), 1.0f / static_cast<float>(_scene.size().y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _scene.colorTexture());
    glBindVertexArray(_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++counters.drawCalls;
    counters.triangles += 1;
}

std::size_t Renderer::cachedMeshCount() const { return _meshes->meshes().size(); }

Texture Renderer::readFrame() const {
    if (!_keptFrame) return {};
    const glm::ivec2 size = _frame.size();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; pictures from the top.
    const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> flipped(rows.size());
    // Row y takes GL row height - 1 - y: in a 720-row picture, row 0 comes from row 719.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(size.y - 1 - y) * stride),
                    stride, flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    return Texture(size.x, size.y, std::move(flipped));
}

bool Renderer::saveScreenshot(const std::filesystem::path& file) const { return writePng(readFrame(), file); }

}  // namespace dirtline
