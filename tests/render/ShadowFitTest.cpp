// The view-volume arithmetic the drawing side culls and fits its shadow map with; no GL.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/ShadowMap.h"
#include "platform/scene/GameObject.h"

namespace dirtline::test {
namespace {

glm::vec3 clip(const glm::mat4& m, glm::vec3 p) {
    glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

TEST(ShadowFit, CoversTheViewSliceAndMovesOnlyInWholeTexels) {
    Engine engine;
    GameObject& o = engine.CreateGameObject("Camera");
    o.transform().localPosition = {10, 6, -20};
    o.transform().localRotation = eulerDegrees({20, 35, 0});
    Camera& camera = *o.AddComponent<Camera>();
    const glm::vec3 sun = eulerDegrees({50, -30, 0}) * glm::vec3(0, 0, 1);

    ShadowFit fit = ShadowMap::fit(ShadowMap::viewSlice(camera, 60.0f), sun, 1024, 120.0f);
    for (const glm::vec3& corner : ShadowMap::viewSlice(camera, 60.0f)) {
        glm::vec3 c = clip(fit.lightViewProjection, corner);
        EXPECT_LE(std::abs(c.x), 1.0f);
        EXPECT_LE(std::abs(c.y), 1.0f);
        EXPECT_LE(std::abs(c.z), 1.0f);
    }
    // A caster well toward the sun from the slice still lands in the map's depth range.
    glm::vec3 above = o.transform().position() + o.transform().forward() * 30.0f - sun * 100.0f;
    EXPECT_GE(clip(fit.lightViewProjection, above).z, -1.0f);

    // Nudged by a tenth of a texel, the camera leaves the map where it was, or a whole texel off.
    o.transform().localPosition += glm::vec3(0.1f * fit.texelWorld, 0, 0);
    ShadowFit moved = ShadowMap::fit(ShadowMap::viewSlice(camera, 60.0f), sun, 1024, 120.0f);
    glm::vec3 probe(3, 0, 4);
    float shiftTexels = (clip(moved.lightViewProjection, probe).x - clip(fit.lightViewProjection, probe).x) * 512.0f;
    EXPECT_NEAR(shiftTexels, std::round(shiftTexels), 1e-2f);
}

TEST(Frustum, KeepsBoxesThatReachIntoTheViewAndDropsTheOthers) {
    Engine engine;
    GameObject& o = engine.CreateGameObject("Camera");
    Camera& camera = *o.AddComponent<Camera>();
    const Frustum view(camera.projectionMatrix() * camera.worldToCameraMatrix());
    struct Case {
        glm::vec3 center;
        bool seen;
    };
    for (const Case& c : {Case{{0, 0, 10}, true}, Case{{0, 0, -10}, false}, Case{{0, 0, 2000}, false},
                          Case{{200, 0, 10}, false}, Case{{0, 0, 0.5f}, true}, Case{{6.5f, 0, 10}, true}}) {
        Box box{c.center - glm::vec3(1.0f), c.center + glm::vec3(1.0f)};
        EXPECT_EQ(view.intersects(box), c.seen) << c.center.x << " " << c.center.y << " " << c.center.z;
    }
    // A box turned with its object: a long thin box reaching from behind the camera into view.
    Box stick = Box{{-0.1f, -0.1f, -20.0f}, {0.1f, 0.1f, 20.0f}}.transformed(glm::mat4(1.0f));
    EXPECT_TRUE(view.intersects(stick));
    Box turned = Box{{-0.1f, -0.1f, -5.0f}, {0.1f, 0.1f, 5.0f}}.transformed(
        glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -10)) * glm::mat4_cast(eulerDegrees({0, 90, 0})));
    EXPECT_FALSE(view.intersects(turned)) << "turned across, it stays behind the camera";
}

}  // namespace
}  // namespace dirtline::test
