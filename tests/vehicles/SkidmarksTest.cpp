// Skid marks: wheels sliding on the test ground lay trails into the scene's one ring of sections,
// the ring wraps onto its oldest slots, and the mesh is handed over once a frame after a change.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "vehicles/SkidmarksManager.h"
#include "vehicles/SolidWheelSkidmarks.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

using Section = SkidmarksManager::Section;

class SkidmarksTest : public VehicleScene {
protected:
    SkidmarksTest() : VehicleScene("skidmarks") {}

    // Quads are only built where something draws them: the engine is made again with a window.
    void drawn() {
        EngineConfig config;
        config.persistentDataPath = freshFolder("skidmarks-drawn");
        config.headless = false;
        engine = std::make_unique<Engine>(config);
        registerGameTypes(engine->registry());
        if (!engine->system<Physics>()) engine->addSystem(std::make_unique<Physics>(*engine));
        engine->time().targetFrameRate = 50;
    }

    SkidmarksManager& manager() {
        GameObject& o = engine->CreateGameObject("Skidmarks");
        o.AddComponent<MeshFilter>();
        return *o.AddComponent<SkidmarksManager>();
    }
    // A car on the ground whose four wheels lay marks.
    SolidController& markingCar() {
        return solidCar({.tune = [](BaseController& c) {
            for (Transform* child : c.transform().children())
                child->gameObject().AddComponent<SolidWheelSkidmarks>();
        }});
    }
    // One frame with the car sliding sideways (its right is +x) at `slide`.
    void slideFrame(SolidController& car, float slide) {
        car.rigidbody().setVelocity({slide, 0, 0});
        engine->frame();
    }
    SolidWheelSkidmarks& wheel(SolidController& car, int i) {
        return *car.transform().children()[static_cast<std::size_t>(i)]->gameObject().GetComponent<SolidWheelSkidmarks>();
    }
};

TEST_F(SkidmarksTest, ASlidingWheelLaysATrailOfSpacedSectionsDarkerTheFasterItSlides) {
    SkidmarksManager& marks = manager();
    ground();
    SolidController& car = markingCar();
    for (int i = 0; i < 40; ++i) slideFrame(car, 7.5f);  // 0.15 a frame: about 12 sections a wheel
    ASSERT_GT(marks.nextIndex(), 30);
    int trailStarts = 0;
    for (int i = 0; i < marks.nextIndex(); ++i) {
        const Section& s = marks.sections()[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.Intensity, 127);  // (7.5 - 5) ÷ (10 - 5) × 255 = 127.5, truncated
        EXPECT_NEAR(s.Position.y, 0.02f, 1e-4f);  // lifted off the ground along its normal
        if (s.LastIndex == -1) {
            ++trailStarts;
            continue;
        }
        const Section& p = marks.sections()[static_cast<std::size_t>(s.LastIndex)];
        EXPECT_GE(glm::distance(s.Position, p.Position), 0.5f);
        EXPECT_NEAR(glm::distance(s.PositionLeft, s.PositionRight), 0.4f, 1e-4f);
    }
    EXPECT_EQ(trailStarts, 4);
    EXPECT_NE(wheel(car, 0).LastSkid(), -1);
    // Headless, nothing draws the trails: no quad is built and nothing waits to be handed over.
    EXPECT_EQ(std::count(marks.triangles().begin(), marks.triangles().end(), 0), std::ssize(marks.triangles()));
    EXPECT_FALSE(marks.needsUpload());
}

TEST_F(SkidmarksTest, ASlideOfExactlyTheMinimumLaysNothingAndEndsTheTrail) {
    SkidmarksManager& marks = manager();
    ground();
    SolidController& car = markingCar();
    for (int i = 0; i < 10; ++i) slideFrame(car, 6.0f);
    const int laid = marks.nextIndex();
    ASSERT_GT(laid, 0);
    for (int i = 0; i < 10; ++i) slideFrame(car, 5.0f);
    EXPECT_EQ(marks.nextIndex(), laid);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(wheel(car, w).LastSkid(), -1);
}

TEST_F(SkidmarksTest, AWheelThatLandsAgainStartsANewTrailWithoutAQuad) {
    drawn();
    SkidmarksManager& marks = manager();
    ground();
    SolidController& car = markingCar();
    for (int i = 0; i < 10; ++i) slideFrame(car, 8.0f);
    // Up in the air: every trail ends.
    car.transform().setPosition({car.transform().position().x, 5, 0});
    slideFrame(car, 8.0f);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(wheel(car, w).LastSkid(), -1);
    const int landing = marks.nextIndex();
    const std::vector<glm::vec3> before = marks.vertices();
    car.transform().setPosition({car.transform().position().x, fullLengthHeight, 0});
    slideFrame(car, 8.0f);
    ASSERT_EQ(marks.nextIndex(), landing + 4);
    for (int i = landing; i < landing + 4; ++i) {
        EXPECT_EQ(marks.sections()[static_cast<std::size_t>(i)].LastIndex, -1);
        for (int v = 4 * i; v < 4 * i + 4; ++v) EXPECT_EQ(marks.vertices()[static_cast<std::size_t>(v)], before[static_cast<std::size_t>(v)]);
    }
}

TEST_F(SkidmarksTest, TheRingWrapsOntoSlotZeroAndATrailAcrossTheWrapLinksItsEnds) {
    drawn();
    SkidmarksManager& marks = manager();
    engine->frame();
    int last = -1;
    for (int i = 0; i < 1025; ++i) last = marks.AddSkidMark({i * 1.0f, 0, 0}, {0, 1, 0}, 1.0f, last);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(marks.nextIndex(), 1);
    const Section& wrapped = marks.sections()[0];
    EXPECT_EQ(wrapped.LastIndex, 1023);
    EXPECT_EQ(wrapped.Position, glm::vec3(1024, 0.02f, 0));
    // The quad in slot 0 runs from section 1023's edges to its own; cross((1,0,0), up) is +z.
    const Section& previous = marks.sections()[1023];
    EXPECT_EQ(marks.vertices()[0], previous.PositionLeft);
    EXPECT_EQ(marks.vertices()[1], previous.PositionRight);
    EXPECT_EQ(marks.vertices()[2], glm::vec3(1024, 0.02f, 0.2f));
    EXPECT_EQ(marks.vertices()[3], glm::vec3(1024, 0.02f, -0.2f));
    EXPECT_EQ(std::vector<int>(marks.triangles().begin(), marks.triangles().begin() + 6),
              (std::vector<int>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(marks.colors()[3][3], 255);
    // Too close to the last section: nothing is added.
    EXPECT_EQ(marks.AddSkidMark({1024.3f, 0, 0}, {0, 1, 0}, 1.0f, last), last);
    EXPECT_EQ(marks.nextIndex(), 1);
}

TEST_F(SkidmarksTest, ATrailsFirstQuadHasNoLengthAndItsEdgesFollowTheTrail) {
    drawn();
    SkidmarksManager& marks = manager();
    engine->frame();
    int first = marks.AddSkidMark({0, 0, 0}, {0, 1, 0}, 0.5f, -1);
    marks.AddSkidMark({0, 0, 2}, {0, 1, 0}, 0.5f, first);
    // Along +z the left edge is cross(+z, up) = −x.
    EXPECT_EQ(marks.vertices()[4], glm::vec3(-0.2f, 0.02f, 2));
    EXPECT_EQ(marks.vertices()[5], glm::vec3(0.2f, 0.02f, 2));
    EXPECT_EQ(marks.vertices()[4], marks.vertices()[6]);
    EXPECT_EQ(marks.sections()[0].Tangent, glm::vec4(-1, 0, 0, 1));
}

TEST_F(SkidmarksTest, WithAWindowTheMeshIsHandedOverOnceAFrameAfterAChange) {
    drawn();
    SkidmarksManager& marks = manager();
    engine->frame();
    Mesh& mesh = *marks.mesh();
    EXPECT_TRUE(mesh.dynamic);
    EXPECT_EQ(marks.gameObject().GetComponent<MeshFilter>()->mesh.get(), &mesh);
    int last = marks.AddSkidMark({0, 0, 0}, {0, 1, 0}, 0.5f, -1);
    last = marks.AddSkidMark({1, 0, 0}, {0, 1, 0}, 0.5f, last);
    marks.AddSkidMark({2, 0, 0}, {0, 1, 0}, 0.5f, last);
    const std::uint64_t revision = mesh.revision();
    engine->frame();
    EXPECT_EQ(mesh.revision(), revision + 1);
    ASSERT_EQ(mesh.colors.size(), 4096u);
    EXPECT_FLOAT_EQ(mesh.colors[4].a, 127.0f / 255.0f);
    EXPECT_EQ(mesh.vertices[6], glm::vec3(1, 0.02f, 0.2f));
    EXPECT_EQ(mesh.triangles.size(), 6144u);
    EXPECT_EQ(mesh.bounds.size, glm::vec3(10000.0f));
    engine->frame();
    EXPECT_EQ(mesh.revision(), revision + 1);

    // The marks take their colour, and at most its opacity, from MarkColor.
    marks.MarkColor = Color(0.2f, 0.1f, 0.05f, 0.4f);
    marks.AddSkidMark({3, 0, 0}, {0, 1, 0}, 1.0f, last + 1);
    engine->frame();
    EXPECT_EQ(mesh.colors[4], Color(0.2f, 0.1f, 0.05f, 0.4f * 127.0f / 255.0f));
}

TEST_F(SkidmarksTest, AWheelWithoutAManagerWarnsOnceAndLaysNothing) {
    ground();
    SolidController& car = markingCar();
    slideFrame(car, 9.0f);
    slideFrame(car, 9.0f);
    ASSERT_EQ(Log::entries().size(), 4u);  // one for each wheel as it starts
    for (const LogEntry& e : Log::entries()) EXPECT_EQ(e.text, "This class needs a SkidmarksManager in the scene. Please add one.");
    EXPECT_EQ(wheel(car, 0).LastSkid(), -1);
}

}  // namespace
}  // namespace dirtline::test
