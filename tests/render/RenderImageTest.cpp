// The real drawing path through SDL's offscreen driver (EGL on Mesa): frames drawn by the engine,
// read back and checked. Skipped only where no GL context can be made.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/app/Engine.h"
#include "platform/app/Window.h"
#include "platform/physics/Collider.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace dirtline::test {
namespace {

// A square face of half size 0.5 around `center` whose front looks along `normal`.
void addFace(Mesh& mesh, glm::vec3 center, glm::vec3 normal, Color color = Color(1.0f)) {
    // The second axis must not be parallel to the normal, or the cross product below would be
    // zero. An upward face therefore takes +z as v and gets u = +x; a sideways face takes +y.
    glm::vec3 v = std::abs(normal.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 u = glm::cross(normal, v);
    // Read before the corners are appended, so the indices below refer to this face's own four
    // vertices: the second face of a box starts at 4.
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (glm::vec3 corner : {center - 0.5f * u - 0.5f * v, center - 0.5f * u + 0.5f * v, center + 0.5f * u + 0.5f * v,
                             center + 0.5f * u - 0.5f * v}) {
        mesh.vertices.push_back(corner);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
    }
    // Both triangles share the diagonal from corner 0 to corner 2. Their winding makes the cross
    // product of the first two edges point along the normal, so changing the order of the corners
    // or of these indices turns the face around.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.triangles.push_back(base + i);
}

// Six faces, each pushed out by half a unit from the origin, so the box spans -0.5 to 0.5. Corners
// are not shared between faces: 24 vertices let each side keep its own flat normal.
std::shared_ptr<Mesh> unitBox() {
    auto box = std::make_shared<Mesh>();
    for (glm::vec3 n : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                        glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)})
        addFace(*box, n * 0.5f, n);
    return box;
}

// The colour is stored per vertex and not in a material, so a test can recolour the plane by
// editing the mesh itself.
std::shared_ptr<Mesh> unitPlane(Color color = Color(1.0f)) {
    auto plane = std::make_shared<Mesh>();
    addFace(*plane, glm::vec3(0.0f), glm::vec3(0, 1, 0), color);
    return plane;
}

// The usual Rec. 601 weights, which add up to 1, so white gives 1; alpha is ignored.
float luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Gives each test its own engine with a real window and the "RenderTest" scene loaded. Tests
// change the scene, draw() steps the engine and reads the frame back, and at() looks up the pixel
// where a world point shows.
class RenderImage : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        EngineConfig config;
        config.dataDir = DIRTLINE_TEST_DATA_DIR;
        config.persistentDataPath = freshFolder("render");
        config.headless = false;
        // Tests that read fixed pixels depend on this size: (160, 120) is the middle of the frame.
        config.screenSize = {320, 240};
        // Only a WindowError leads to a skip. Another exception from the constructor still fails
        // the test.
        try {
            engine = std::make_unique<Engine>(config);
        } catch (const WindowError& e) {
            DIRTLINE_SKIP_WITHOUT_DRAWING("no GL context can be made here: " << e.what());
        }
        renderer = engine->system<Renderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->setKeepFrames(true);
        // Added before the scene is loaded, so a MeshFilter that names one of these models can
        // find it from the start.
        auto& models = *engine->system<ModelLibrary>();
        models.add("unitBox", unitBox());
        models.add("unitPlane", unitPlane());
        ASSERT_TRUE(engine->scenes().loadNow("RenderTest"));
        // Points into the loaded scene, so a test that loads a scene again has to fetch the camera
        // again before using at().
        camera = engine->Find("Camera")->GetComponent<Camera>();
    }

    // Runs whole engine frames, so pending window and key events are handled too, and returns the
    // last one.
    Texture draw(int frames = 1) {
        engine->runFrames(frames);
        return renderer->readFrame();
    }
    // The drawn colour where the world point shows.
    Color at(const Texture& image, glm::vec3 world) const {
        // Screen points count y from the bottom, image rows from the top: in a frame 240 high, y =
        // 10.4 becomes row 229. There is no bounds check, so the point must be in view, and what
        // is read is whatever was drawn in front there.
        glm::vec3 screen = camera->WorldToScreenPoint(world);
        return image.pixel(static_cast<int>(screen.x), image.height() - 1 - static_cast<int>(screen.y));
    }
    // The engine owns the new object; the reference is for further set-up or for Destroy, and is
    // not to be used after that.
    GameObject& addMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh, glm::vec3 position,
                              Color tint = Color(1.0f), bool transparent = false) {
        GameObject& o = engine->CreateGameObject(name);
        o.transform().localPosition = position;
        o.AddComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* r = o.AddComponent<MeshRenderer>();
        r->color = tint;
        r->transparent = transparent;
        return o;
    }

    // Owns what the two raw pointers below refer to.
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RenderImage, DrawsTheLitMeshTheCameraLooksAtAndItsShadow) {
    Texture image = draw(2);
    ASSERT_EQ(image.width(), 320);
    ASSERT_EQ(image.height(), 240);

    Color pillarTop = at(image, {0, 2, 0});
    EXPECT_GT(pillarTop.r, 0.6f);
    EXPECT_LT(pillarTop.g, 0.25f);
    EXPECT_LT(pillarTop.b, 0.25f);

    // The sun shines toward +z at 45 degrees: the shadow lies behind the pillar.
    Color shadowed = at(image, {0, 0, 2}), lit = at(image, {3, 0, 2}), litInFront = at(image, {0, 0, -2});
    // Ground beside the pillar and ground in front of it must match, so that a darker point behind
    // it can only be put down to the shadow.
    EXPECT_GT(luma(lit), 0.75f);
    EXPECT_NEAR(luma(lit), luma(litInFront), 0.02f);
    // From (0, 0, 2) the way back to the sun rises one unit for each unit toward the pillar. It
    // would reach height 2 at the pillar's middle, so it enters the side below the top.
    EXPECT_LT(luma(shadowed), 0.6f * luma(lit));
    EXPECT_GT(luma(shadowed), 0.2f) << "the ambient light still reaches the shade";

    // Lower bounds, so extra passes do no harm. A unitBox has 12 triangles and a unitPlane 2,
    // which makes the 14 below.
    EXPECT_GE(renderer->stats().last().counters.drawCalls, 3);
    EXPECT_GE(renderer->stats().last().counters.triangles, 14u);
    EXPECT_FALSE(Log::contains(LogLevel::Error, "")) << "no errors while drawing";
}

TEST_F(RenderImage, SkyRunsFromTheHorizonColourToTheTopColour) {
    // Pitched straight up, the camera has the zenith at the middle pixel. The tolerance of 0.02 is
    // about five steps of an 8-bit channel.
    camera->transform().localRotation = eulerDegrees({-90, 0, 0});
    Texture up = draw();
    Color zenith = up.pixel(160, 120);
    EXPECT_NEAR(zenith.r, 0.1f, 0.02f);
    EXPECT_NEAR(zenith.g, 0.2f, 0.02f);
    EXPECT_NEAR(zenith.b, 0.9f, 0.02f);

    // Looking level from high up, the lower screen looks past the ground's edge: horizon colour.
    camera->transform().localRotation = glm::quat(1, 0, 0, 0);
    Texture level = draw();
    // Rows count from the top, so row 180 of 240 lies below the horizon at the middle, and row 10
    // further down lies near the upper edge.
    Color below = level.pixel(160, 180);
    EXPECT_NEAR(below.r, 0.9f, 0.02f);
    EXPECT_NEAR(below.b, 0.8f, 0.02f);
    Color above = level.pixel(160, 10);
    EXPECT_LT(above.r, below.r - 0.2f) << "higher up, the sky turns toward the top colour";
}

TEST_F(RenderImage, FxaaChangesOnlyPixelsAtEdges) {
    Texture plain = draw(2);
    camera->antiAliasing = Camera::AntiAliasing::FastApproximate;
    Texture smoothed = draw();
    // The scene must stand still between the two frames, since every difference is put down to the
    // filter. The loops leave out a border of one pixel because the 3 x 3 neighbourhood is read
    // around each pixel.
    int changed = 0, changedInFlatAreas = 0;
    for (int y = 1; y + 1 < plain.height(); ++y)
        for (int x = 1; x + 1 < plain.width(); ++x) {
            // Differences of about one 8-bit step are taken as rounding.
            if (glm::length(plain.pixel(x, y) - smoothed.pixel(x, y)) < 1.5f / 255.0f) continue;
            ++changed;
            // Contrast is measured in the unfiltered frame. The limits start at the wrong ends, so
            // the first sample replaces both.
            float lo = 1.0f, hi = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    float l = luma(plain.pixel(x + dx, y + dy));
                    lo = std::min(lo, l);
                    hi = std::max(hi, l);
                }
            if (hi - lo < 0.03f) ++changedInFlatAreas;
        }
    // Without this, a filter that did nothing would pass the check below.
    EXPECT_GT(changed, 50) << "the pillar's outline is smoothed";
    EXPECT_EQ(changedInFlatAreas, 0);
}

TEST_F(RenderImage, EditedMeshesAreUploadedAgainAndTransparentOnesBlendOverLaterOpaqueOnes) {
    for (bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic ? "dynamic" : "static");
        auto patch = unitPlane(Color(0.1f, 0.9f, 0.1f, 1.0f));
        patch->dynamic = dynamic;
        // Raised slightly above the ground at y = 0, so the two surfaces do not compete for the
        // same depth.
        GameObject& o = addMeshObject("Patch", patch, {-3, 0.01f, -1});
        Texture before = draw();
        EXPECT_GT(at(before, {-3, 0, -1}).g, 0.6f);
        // The object's MeshFilter shares this mesh, so the edit reaches it directly; markChanged()
        // then tells the renderer that its uploaded copy is out of date.
        for (Color& c : patch->colors) c = Color(0.1f, 0.1f, 0.9f, 1.0f);
        patch->markChanged();
        Texture after = draw();
        EXPECT_GT(at(after, {-3, 0, -1}).b, 0.6f);
        EXPECT_LT(at(after, {-3, 0, -1}).g, 0.3f);
        // Removed so that the second round's patch does not lie in the same place as this one.
        engine->Destroy(o);
    }

    // Created first, the half-transparent white sheet still blends over the black box below it.
    auto sheet = std::make_shared<Mesh>();
    addFace(*sheet, glm::vec3(0.0f), glm::vec3(0, 1, 0), Color(1, 1, 1, 0.5f));
    GameObject& front = addMeshObject("Sheet", sheet, {3, 2.5f, -1}, Color(1.0f), true);
    front.transform().localScale = glm::vec3(2.0f);
    GameObject& box = engine->CreateGameObject("Box");
    box.transform().localPosition = {3, 0.5f, -1};
    // The top ends at y = 1, below the sheet at 2.5, and the box is wider than the sheet's 2 x 2,
    // which leaves black behind its middle for a slanting line of sight.
    box.transform().localScale = {3, 1, 3};
    box.AddComponent<MeshFilter>()->model = "unitBox";
    box.AddComponent<MeshRenderer>()->color = Color(0, 0, 0, 1);
    Texture blended = draw();
    Color c = at(blended, {3, 2.5f, -1});
    // 0.5 * 1 + 0.5 * 0 = 0.5. In the wrong order the box would cover the sheet, or the sheet
    // would have blended with what lies behind the box.
    EXPECT_NEAR(c.r, 0.5f, 0.08f) << "half of the sheet's white over the black box";
}

TEST_F(RenderImage, ParticlesShowAsSoftBillboards) {
    GameObject& smoke = engine->CreateGameObject("Smoke");
    smoke.transform().localPosition = {-3, 1, 0};
    auto* particles = smoke.AddComponent<ParticleSystem>();
    // Set up so that exactly one particle exists and stays as it is: no speed, no spawn radius,
    // equal start and end values, a long life, and no emission besides the Emit(1) below.
    particles->startSpeed = 0.0f;
    particles->startSize = particles->endSize = 1.5f;
    particles->startColor = particles->endColor = Color(1, 1, 1, 1);
    particles->startLifetime = 100.0f;
    particles->radius = 0.0f;
    particles->emissionRate = 0.0f;
    particles->Emit(1);
    Texture image = draw();
    Color center = at(image, {-3, 1, 0});
    // Half of the size 1.5 is 0.75, so 0.74 lies just inside the rim and 1.2 well outside. The
    // offset follows the camera's right because a billboard faces the camera.
    glm::vec3 edgeWorld = glm::vec3(-3, 1, 0) + camera->transform().right() * 0.74f;
    Color edge = at(image, edgeWorld), beyond = at(image, glm::vec3(-3, 1, 0) + camera->transform().right() * 1.2f);
    EXPECT_GT(center.b, 0.95f) << "opaque white at the middle";
    EXPECT_LT(std::abs(edge.b - beyond.b), 0.1f) << "faded out at the rim";
    EXPECT_GT(center.b, edge.b + 0.05f);
}

TEST_F(RenderImage, F3ShowsTheFrameStatisticsOverlayAndHidesItAgain) {
    // Only queues the key press; it takes effect when the next draw() runs the engine.
    auto pressF3 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F3;
        SDL_PushEvent(&e);
    };
    draw();
    EXPECT_EQ(engine->Find(FrameStats::overlayName), nullptr) << "hidden by default";
    pressF3();
    draw(2);
    GameObject* overlay = engine->Find(FrameStats::overlayName);
    ASSERT_NE(overlay, nullptr);
    // A reference into the overlay's component, valid only while the overlay lives, so it is read
    // before the scene load below.
    const std::string& text = overlay->transform().Find("Text")->gameObject().GetComponent<Text>()->text;
    EXPECT_NE(text.find("fps"), std::string::npos) << text;
    EXPECT_NE(text.find("draw calls"), std::string::npos) << text;

    ASSERT_TRUE(engine->scenes().loadNow("RenderTest"));
    camera = engine->Find("Camera")->GetComponent<Camera>();
    EXPECT_NE(engine->Find(FrameStats::overlayName), nullptr) << "kept across scene loads";
    pressF3();
    draw();
    EXPECT_EQ(engine->Find(FrameStats::overlayName), nullptr);
}

TEST_F(RenderImage, ResizingTheWindowResizesTheScreenAndTheFrame) {
    SDL_Window* window = engine->system<Window>()->surface()->window;
    // The engine learns of the new size from the frame that draw() runs, so the sizes are checked
    // after it.
    SDL_SetWindowSize(window, 400, 300);
    Texture image = draw();
    EXPECT_EQ(engine->screenSize(), glm::vec2(400, 300));
    EXPECT_EQ(image.width(), 400);
    EXPECT_EQ(image.height(), 300);
    EXPECT_GT(at(image, {0, 2, 0}).r, 0.6f) << "the camera's aspect follows";
}

// The low graphics level: the sun's shadow map gives way to a soft blob under each BlobShadow
// object, lying on the ground a ray finds below it; the frame keeps the window's size.
TEST_F(RenderImage, TheLowLevelDrawsABlobUnderTheObjectInsteadOfItsShadow) {
    // A collider without a mesh, for the blob's ray to hit. Its centre is half its thickness down,
    // so its top lies at y = 0.
    GameObject& floor = engine->CreateGameObject("Floor");
    floor.transform().localPosition = {0, -0.05f, 0};
    floor.AddComponent<BoxCollider>()->size = {30, 0.1f, 30};
    GameObject& pillar = *engine->Find("Pillar");
    pillar.setLayer(8);  // a blob passes its own object's layer by, as a car's does its body
    auto* blob = pillar.AddComponent<BlobShadow>();
    blob->size = {4, 4};
    RenderQuality& quality = *engine->system<RenderQuality>();
    // The blob reaches 2 units from the pillar: besidePillar is well inside it, shadowPoint at its
    // rim and lit outside. Each check compares points of one frame, so a brightness difference
    // between the levels does not matter.
    const glm::vec3 shadowPoint{0, 0, 2}, besidePillar{0.8f, 0, 0}, lit{3, 0, 2};

    quality.setMode(RenderQuality::Mode::High);
    Texture high = draw(2);
    EXPECT_LT(luma(at(high, shadowPoint)), 0.6f * luma(at(high, lit))) << "the shadow map's shadow";
    EXPECT_GT(luma(at(high, besidePillar)), 0.9f * luma(at(high, lit))) << "no blob at the high level";

    quality.setMode(RenderQuality::Mode::Low);
    Texture low = draw(2);
    ASSERT_EQ(low.width(), 320);
    ASSERT_EQ(low.height(), 240);
    EXPECT_GT(luma(at(low, shadowPoint)), 0.9f * luma(at(low, lit))) << "no shadow map at the low level";
    EXPECT_LT(luma(at(low, besidePillar)), 0.8f * luma(at(low, lit))) << "the blob darkens the ground";
    EXPECT_GT(at(low, {0, 2, 0}).r, 0.6f) << "the scene is still drawn, stretched to the frame";
}

// A window with more pixels than High's budget gets its scene drawn smaller and stretched over the
// whole frame, and High keeps the sun's shadow map there.
TEST_F(RenderImage, HighOnAWindowOverItsPixelBudgetStretchesTheSceneAndKeepsItsShadows) {
    GameObject& floor = engine->CreateGameObject("Floor");
    floor.transform().localPosition = {0, -0.05f, 0};
    floor.AddComponent<BoxCollider>()->size = {30, 0.1f, 30};
    SDL_SetWindowSize(engine->system<Window>()->surface()->window, 1600, 1000);
    RenderQuality& quality = *engine->system<RenderQuality>();
    quality.setMode(RenderQuality::Mode::High);
    // Makes sure the window really exceeds the budget; at a scale of 1 the checks below would pass
    // without any stretching.
    ASSERT_LT(quality.scale({1600, 1000}), 1.0f);
    const glm::vec3 shadowPoint{0, 0, 2}, lit{3, 0, 2};
    Texture image = draw(2);
    ASSERT_EQ(image.width(), 1600);
    ASSERT_EQ(image.height(), 1000);
    EXPECT_LT(luma(at(image, shadowPoint)), 0.6f * luma(at(image, lit))) << "the shadow map's shadow";
    EXPECT_GT(at(image, {0, 2, 0}).r, 0.6f) << "the pillar, stretched to the frame";
}

TEST_F(RenderImage, BuffersOfMeshesThatAreGoneAreFreed) {
    // Uploads the scene's own meshes first, so the count below is a steady baseline.
    draw();
    const std::size_t models = renderer->cachedMeshCount();
    // The mesh is made for this object alone and moved into it, so destroying the object drops the
    // last reference. The library's "unitPlane" would stay alive.
    GameObject& o = addMeshObject("Temporary", unitPlane(), {0, 3, 0});
    draw();
    EXPECT_EQ(renderer->cachedMeshCount(), models + 1);
    engine->Destroy(o);
    // Enough frames for a release that comes some time after the object is gone.
    draw(130);
    EXPECT_EQ(renderer->cachedMeshCount(), models);
}

}  // namespace
}  // namespace dirtline::test
