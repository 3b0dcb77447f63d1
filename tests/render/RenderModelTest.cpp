// The drawing side's data: meshes, textures, the asset libraries and particle effects' state,
// all of which game code uses headless.
#include <gtest/gtest.h>

#include "support/TestComponents.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"

namespace dirtline::test {
namespace {

// Each test builds a small object, changes it through its public calls and compares the stored
// data with values worked out by hand. The mesh, texture and library tests stand alone, while the
// particle tests share a fixture with an engine whose frames they run themselves. The library test
// also reads the shared log, so it empties that before its first look-up.
TEST(Mesh, NormalsFaceTheViewerOfClockwiseTrianglesAndAppendKeepsIndicesLocal) {
    Mesh quad;
    quad.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    quad.triangles = {0, 1, 2};
    quad.RecalculateNormals();
    // The edges from vertex 0 are (0, 0, 1) and (1, 0, 0), and their cross product in that order
    // is (0, 1, 0). Swapping two indices would turn the normal to −y.
    EXPECT_EQ(quad.normals[0], glm::vec3(0, 1, 0));

    Mesh both;
    both.append(quad, glm::mat4(1.0f), Color(1, 0, 0, 1));
    both.append(quad, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
    ASSERT_EQ(both.vertices.size(), 6u);
    // The second copy's indices are raised by the 3 vertices already there, so 0, 1, 2 become 3,
    // 4, 5.
    EXPECT_EQ(both.triangles, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(both.vertices[3], glm::vec3(5, 0, 0));
    EXPECT_EQ(both.colors[0], Color(1, 0, 0, 1));
    // Neither the quad nor the second call gives a colour, so those vertices are filled with white
    // and the colours stay in step with the vertices.
    EXPECT_EQ(both.colors[3], Color(1));
    both.RecalculateBounds();
    // The copies cover x from 0 to 1 and from 5 to 6, hence a width of 6; both are flat in y.
    EXPECT_EQ(both.bounds.size, glm::vec3(6, 0, 1));
}

TEST(Texture, StoresBytesAndIgnoresPixelsOutside) {
    Texture t(2, 2, Color(0, 0, 0, 1));
    t.setPixel(1, 0, Color(1, 0.5f, 0, 1));
    t.setPixel(5, 5, Color(1));
    // At four bytes a pixel, pixel (1, 0) starts at byte 4. Its green of 0.5 is 127.5 of 255,
    // stored rounded up as 128.
    EXPECT_EQ(t.pixels()[4], 255);
    EXPECT_EQ(t.pixels()[5], 128);
    EXPECT_EQ(t.pixel(9, 0), Color(0.0f));
}

TEST(AssetLibrary, AsksLoadersInOrderOnceAndReportsUnknownNamesOnce) {
    Log::clear();
    ModelLibrary models;
    int firstAsked = 0;
    models.addLoader([&](std::string_view name) -> std::shared_ptr<const Mesh> {
        ++firstAsked;
        return name == "box" ? std::make_shared<Mesh>() : nullptr;
    });
    auto fallback = std::make_shared<Mesh>();
    models.addLoader([&](std::string_view name) { return name == "tree" ? fallback : nullptr; });

    auto box = models.find("box");
    EXPECT_EQ(models.find("box"), box);
    EXPECT_EQ(models.find("tree"), fallback);
    EXPECT_EQ(models.find("nothing"), nullptr);
    EXPECT_EQ(models.find("nothing"), nullptr);
    // One call each for "box", "tree" and "nothing": the repeated look-ups are answered from
    // memory, including the one that found nothing.
    EXPECT_EQ(firstAsked, 3);
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries()[0].text, "model 'nothing' does not exist");
}

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() : engine(testConfig("particles")) {}
    Engine engine;
};

TEST_F(ParticleSystemTest, KeepsPlayAndEmissionStateHeadlessWithoutMovingParticles) {
    auto* smoke = engine.CreateGameObject("smoke").AddComponent<ParticleSystem>();
    EXPECT_TRUE(smoke->isPlaying());  // playOnAwake
    smoke->setEmissionEnabled(false);
    EXPECT_FALSE(smoke->emissionEnabled());
    smoke->Stop();
    EXPECT_FALSE(smoke->isPlaying());
    smoke->Play();
    smoke->Emit(10);
    engine.runFrames(10);
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_TRUE(smoke->particles().empty());
}

TEST_F(ParticleSystemTest, AOneShotCopyIsDestroyedWhenItsDurationAndLastLifetimeAreOver) {
    GameObject& sparks = engine.CreateGameObject("sparks");
    auto* effect = sparks.AddComponent<ParticleSystem>();
    effect->looping = false;
    effect->duration = 0.5f;
    effect->startLifetime = 0.25f;
    effect->destroyWhenDone = true;
    effect->Play();
    // Emission ends at 0.5 s, but a particle born then lives until 0.5 + 0.25 = 0.75 s, so at 0.7
    // s the object must still exist.
    engine.runSeconds(0.7);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_NE(engine.Find("sparks"), nullptr);
    // Now 0.8 s in, past 0.75. The object is looked up by name because the effect pointer is no
    // longer valid once it is destroyed.
    engine.runSeconds(0.1);
    EXPECT_EQ(engine.Find("sparks"), nullptr);
}

}  // namespace
}  // namespace dirtline::test
