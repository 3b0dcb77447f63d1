#pragma once
// An offscreen framebuffer: an RGBA8 colour texture (sampled linearly, for the FXAA pass) and a
// depth buffer, resized to the window's drawable size on demand.
#include "platform/render/GlApi.h"

#include "platform/core/Math.h"

namespace dirtline {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void ensure(glm::ivec2 size);
    glm::ivec2 size() const { return _size; }
    GLuint framebuffer() const { return _framebuffer; }
    GLuint colorTexture() const { return _color; }
    void bind() const;

private:
    glm::ivec2 _size{0};
    GLuint _framebuffer = 0, _color = 0, _depth = 0;
};

}  // namespace dirtline
