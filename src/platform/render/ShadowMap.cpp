/*
 * Owns the sun's depth texture and works out where the light looks. ensure() makes the GL objects,
 * while the static viewSlice() and fit() are plain arithmetic: the first turns a camera into eight
 * world-space corners, and the second wraps them in a sphere and returns the light matrix. fit()
 * must get the size given to ensure(), or its texel snapping will not match the real texels.
 */
#include "platform/render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace dirtline {

ShadowMap::~ShadowMap() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_texture) glDeleteTextures(1, &_texture);
}

void ShadowMap::ensure(int size) {
    // The GL objects are made once; a new size only reallocates the storage. After real work the
    // shadow framebuffer stays bound, so bind another target before drawing elsewhere.
    if (size == _size && _texture) return;
    if (!_texture) {
        glGenTextures(1, &_texture);
        glGenFramebuffers(1, &_framebuffer);
    }
    _size = size;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of a depth comparison instead of the depth; linear
    // filtering then blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    GLenum none = GL_NONE;
    // With no colour attachment, colour drawing and reading are switched off for this framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

std::array<glm::vec3, 8> ShadowMap::viewSlice(const Camera& camera, float distance) {
    const Transform& t = camera.transform();
    const glm::vec3 eye = t.position(), forward = t.forward(), right = t.right(), up = t.up();
    const float nearDepth = camera.nearClipPlane;
    // Keeps the far plane beyond the near one even for a zero or negative distance.
    const float farDepth = std::max(nearDepth + 0.01f, std::min(camera.farClipPlane, distance));
    std::array<glm::vec3, 8> corners;
    int i = 0;
    for (float depth : {nearDepth, farDepth}) {
        float h = camera.orthographic ? camera.orthographicSize
                                      : depth * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        float w = h * camera.aspect();
        glm::vec3 center = eye + forward * depth;
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f}) corners[i++] = center + right * (sx * w) + up * (sy * h);
    }
    return corners;
}

ShadowFit ShadowMap::fit(const std::array<glm::vec3, 8>& slice, glm::vec3 sunDirection, int mapSize, float casterReach) {
    glm::vec3 center(0.0f);
    for (const glm::vec3& c : slice) center += c;
    center /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : slice) radius = std::max(radius, glm::distance(c, center));
    radius = std::ceil(radius * 16.0f) / 16.0f;  // tiny changes of the slice keep the size

    glm::vec3 dir = glm::normalize(sunDirection);
    // A nearly vertical sun would be almost parallel to the Y axis and leave lookAt without a
    // usable side vector, so Z serves as up.
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), dir, up);  // turns only; light space keeps the origin
    const float texel = 2.0f * radius / static_cast<float>(std::max(1, mapSize));
    glm::vec3 c = glm::vec3(lightView * glm::vec4(center, 1.0f));
    // With radius 32 and a 2048 map a texel is 0.03125, so x = 10.05 becomes 321 texels, 10.03125.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    glm::mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           c.z - radius - casterReach, c.z + radius);
    return {projection * lightView, texel};
}

}  // namespace dirtline
