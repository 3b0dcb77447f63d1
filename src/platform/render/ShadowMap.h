#pragma once
// The sun's shadow map: a depth texture seen from the sun, fitted each frame around the part of
// the camera's view that lies within the shadow distance. The fit is a sphere around that slice,
// so its size does not change as the camera turns, and its centre moves in whole texels, so that
// shadow edges stay put instead of crawling while the camera moves. Casters up to `casterReach`
// beyond the sphere toward the sun still throw their shadows into it.
#include <array>

#include "platform/render/GlApi.h"

#include "platform/core/Math.h"

namespace dirtline {

class Camera;

struct ShadowFit {
    glm::mat4 lightViewProjection{1.0f};
    float texelWorld = 0.0f;  // world units one texel covers
};

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the texture `size` texels square (no-op when it already is).
    void ensure(int size);
    int size() const { return _size; }
    GLuint framebuffer() const { return _framebuffer; }
    GLuint texture() const { return _texture; }

    // The eight corners of the camera's view from its near plane to `distance` ahead.
    static std::array<glm::vec3, 8> viewSlice(const Camera& camera, float distance);
    static ShadowFit fit(const std::array<glm::vec3, 8>& slice, glm::vec3 sunDirection, int mapSize, float casterReach);

private:
    int _size = 0;
    GLuint _framebuffer = 0;
    GLuint _texture = 0;
};

}  // namespace dirtline
