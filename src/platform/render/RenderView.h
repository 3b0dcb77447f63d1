#pragma once
// What every pass of one camera's drawing needs to know: where it looks from, the sun, the fog,
// and the counters of the frame's statistics.
#include <cstdint>

#include "platform/core/Math.h"

namespace dirtline {

struct DrawCounters {
    int drawCalls = 0;
    std::uint64_t triangles = 0;
};

struct RenderView {
    glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    glm::vec3 position{0.0f}, right{1, 0, 0}, up{0, 1, 0};

    glm::vec3 sunDirection{0, -1, 0};  // the way the light travels
    glm::vec3 sunColor{1.0f};          // colour times intensity
    bool shadows = true;
    float shadowDistance = 70.0f;
    int shadowResolution = 2048;

    glm::vec3 ambient{0.4f};
    glm::vec3 skyTop{0.3f, 0.5f, 0.9f}, skyHorizon{0.8f, 0.9f, 0.9f};
    bool fog = false;
    glm::vec3 fogColor{0.8f};
    float fogStart = 100.0f, fogEnd = 400.0f;

    glm::vec3 fogUniform() const { return {fogStart, fogEnd, fog ? 1.0f : 0.0f}; }
};

}  // namespace dirtline
