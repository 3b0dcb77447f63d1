// The race cameras keep the player's car in sight: the chase camera pulls in front of scenery and
// keeps above the ground and the water, the isometric camera keeps the car in frame and fades the
// scenery in front of it, both widen on a portrait screen, and a fall into water fades the screen
// to black until the car is back on the track.
#include <cmath>
#include <memory>

#include "support/CameraScene.h"
#include "cameras/IsometricCameraController.h"
#include "cameras/ThirdPersonCameraController.h"
#include "platform/physics/Collider.h"
#include "platform/render/AssetLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "race/DeathGround.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {
namespace {

class CameraSight : public CameraScene {
protected:
    CameraSight() {
        // A block 2 wide and 6 high standing on its base, the stand-in for a tree.
        auto block = std::make_shared<Mesh>();
        appendBox(*block, {-1, 0, -1}, {1, 6, 1});
        engine->system<ModelLibrary>()->add("block", block);
    }

    // Roadside scenery the way the track's dressing leaves it: under an object named "Decorations".
    MeshRenderer& tree(glm::vec3 position) {
        if (!_decorations) {
            _decorations = &engine->createUnactivated("Decorations", nullptr, false);
            engine->activate(*_decorations);
        }
        GameObject& o = engine->createUnactivated("Tree", &_decorations->transform(), false);
        o.transform().localPosition = position;
        o.AddComponent<MeshFilter>()->model = "block";
        auto* r = o.AddComponent<MeshRenderer>();
        engine->activate(o);
        return *r;
    }

    // A static box collider on `layer`, a trigger when asked.
    GameObject& box(glm::vec3 centre, glm::vec3 size, const char* layer, bool trigger = false) {
        GameObject& o = engine->createUnactivated("Box", nullptr, false);
        o.setLayer(engine->layers().NameToLayer(layer));
        o.transform().localPosition = centre;
        auto* c = o.AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        engine->activate(o);
        return o;
    }

    ThirdPersonCameraController& chase(BaseController& car) {
        return rig<ThirdPersonCameraController>([&](auto& c) { c.HumanPlayers.push_back(&car.transform()); });
    }

    // The shipped rig's set-up: turned to look down at 40 degrees, the camera 120 back.
    IsometricCameraController& isometric(BaseController& car, float fadedAlpha = 0.2f) {
        GameObject& o = engine->createUnactivated("Rig", nullptr, false);
        o.transform().setEulerAngles({40, 45, 0});
        auto* c = o.AddComponent<IsometricCameraController>();
        c->HumanPlayers.push_back(&car.transform());
        c->FadedAlpha = fadedAlpha;
        GameObject& view = engine->createUnactivated("View", &o.transform(), false);
        view.transform().localPosition = {0, 0, -120};
        auto* camera = view.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.5f;
        engine->activate(o);
        return *c;
    }

    GameObject* _decorations = nullptr;
};

TEST_F(CameraSight, ChaseCameraPullsInFrontOfWhatStandsBehindTheCar) {
    // The camera wants (0, 2.5, -5.5) behind a car at the origin facing +z.
    struct Case {
        const char* what;
        bool scenery;
    };
    for (const Case& c : {Case{"a tree", true}, Case{"a wall of the track", false}}) {
        SCOPED_TRACE(c.what);
        GameObject* obstacle = c.scenery ? &tree({0, 0, -3.5f}).gameObject() : &box({0, 3, -3.5f}, {6, 6, 2}, "Ground");
        BaseController& car = plainCar({0, 0, 0});
        auto& r = chase(car);
        engine->runFrames(10);
        const glm::vec3 at = view(r).position();
        EXPECT_GT(at.z, -2.5f) << "the camera is not in front of the obstacle's near face";
        EXPECT_LT(at.z, -1.0f) << "the camera came in farther than it needed";
        EXPECT_TRUE(r.ShowsCar(car.transform()));
        // Past it: the camera goes back out to where it wants to be.
        car.transform().setPosition({20, 0, 0});
        engine->runFrames(10);
        expectNear(view(r).position(), {20, 2.5f, -5.5f}, 0.01f);
        engine->Destroy(r.gameObject());
        engine->Destroy(car.gameObject());
        engine->Destroy(c.scenery ? *_decorations : *obstacle);
        engine->runFrames(1);
        _decorations = nullptr;
    }
}

TEST_F(CameraSight, ChaseCameraNeverGoesBelowTheGroundOrTheWater) {
    // Upside down, the car's "up" puts the wanted camera 2.5 below it, under the surface at 0.
    struct Case {
        const char* what;
        bool water;
    };
    for (const Case& c : {Case{"ground", false}, Case{"a kill volume's water", true}}) {
        SCOPED_TRACE(c.what);
        GameObject& surface = box({0, -2, 0}, {40, 4, 40}, c.water ? "Default" : "Ground", c.water);
        if (c.water) surface.AddComponent<DeathGround>();
        BaseController& car = plainCar({0, 1, 0}, {0, 0, 180});
        auto& r = chase(car);
        engine->runFrames(10);
        EXPECT_NEAR(view(r).position().y, r.GroundClearance, 1e-3f);
        engine->Destroy(r.gameObject());
        engine->Destroy(car.gameObject());
        engine->Destroy(surface);
        engine->runFrames(1);
    }
}

TEST_F(CameraSight, ChaseCameraWidensOnNarrowScreensAndLooksDownIntoTheExtraHeight) {
    struct Case {
        glm::vec2 screen;
        float fieldOfView;
    };
    for (const Case& c : {
             Case{{1280, 720}, 60},    // wide enough already
             Case{{1000, 1000}, 60},   // square: 60 across, exactly as wanted
             Case{{720, 1000}, 2 * glm::degrees(std::atan(std::tan(glm::radians(30.0f)) / 0.72f))},
             Case{{1080, 2340}, 100},  // a phone held upright: capped
         }) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        engine->setScreenSize(c.screen);
        BaseController& car = plainCar({0, 0, 0});
        auto& r = chase(car);
        engine->runFrames(5);
        EXPECT_NEAR(r.camera().fieldOfView, c.fieldOfView, 0.01f);
        // Below the look point by a share of the added height; level when nothing was added.
        const glm::vec3 toLook = glm::normalize(r.lookPoint() - view(r).position());
        const float down = glm::degrees(std::asin(toLook.y) - std::asin(view(r).forward().y));
        EXPECT_NEAR(down, (c.fieldOfView - 60) / 2 * r.WidenedViewLooksDown, 0.05f);
        EXPECT_NEAR(view(r).right().y, 0.0f, 1e-4f) << "the view is not upright";
        engine->Destroy(r.gameObject());
        engine->Destroy(car.gameObject());
        engine->runFrames(1);
    }
}

TEST_F(CameraSight, ChaseCameraKeepsAHardSteeringCarInAPortraitView) {
    // Full lock for seconds (a car stuck against a bank): the look point's full shift aside, 5
    // units at 6 behind, would put the car outside a view 60 degrees wide.
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1080, 2340)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        engine->setScreenSize(screen);
        BaseController& car = plainCar({0, 0, 0});
        car.SetCurrentSteeringAmount(1.0f);
        auto& r = chase(car);
        engine->runSeconds(20);
        EXPECT_EQ(r.SightOf(car.transform()), CarSight::Shown);
        // Where the screen is wide enough, the shift is the usual one.
        if (screen.x > screen.y) expectNear(r.lookPoint(), {r.SteeringOffset, r.TargetLookUpOffset, 0}, 0.01f);
        engine->Destroy(r.gameObject());
        engine->Destroy(car.gameObject());
        engine->runFrames(1);
    }
}

TEST_F(CameraSight, IsometricCameraKeepsAFastCarInsideTheMargin) {
    // Looking 120 units ahead of a car at 40 units a second would leave the car behind.
    BaseController& car = plainCar({0, 0, 0}, {0, 0, 0}, {0, 0, 40});
    auto& r = isometric(car);
    r.OffsetSingleCar = 3;
    const float inner = 1.0f - r.FrameMargin;
    for (int frame = 0; frame < 100; ++frame) {
        engine->runFrames(1);
        const glm::vec3 screen = r.camera().WorldToScreenPoint(car.transform().position());
        const glm::vec2 ndc = glm::vec2(screen) / engine->screenSize() * 2.0f - 1.0f;
        ASSERT_LE(std::abs(ndc.x), inner + 1e-3f) << "frame " << frame;
        ASSERT_LE(std::abs(ndc.y), inner + 1e-3f) << "frame " << frame;
    }
    // Held near the margin's edge (the rig moves before the physics step moves the car on), the
    // road ahead of it in view.
    const glm::vec3 screen = r.camera().WorldToScreenPoint(car.transform().position());
    EXPECT_GT(std::abs(screen.y / engine->screenSize().y * 2 - 1), inner - 0.1f);
}

TEST_F(CameraSight, IsometricCameraWidensOnAPortraitScreen) {
    engine->setScreenSize({1080, 2340});
    BaseController& car = plainCar({0, 0, 0});
    auto& r = isometric(car);
    engine->runSeconds(8);
    EXPECT_NEAR(r.camera().orthographicSize * r.camera().aspect(), r.MinimalHalfWidth, 0.05f);
}

TEST_F(CameraSight, IsometricCameraFadesTheSceneryInFrontOfTheCarAndBringsItBack) {
    for (float fadedAlpha : {0.2f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "faded alpha " << fadedAlpha);
        // On the line from the car to the camera (which looks along the rig's turn), 10 units
        // out, standing on the ground. Scenery is there before the rig's first update, as the
        // track is built before the race.
        const glm::vec3 between = -(eulerDegrees({40, 45, 0}) * glm::vec3(0, 0, 1)) * 10.0f;
        MeshRenderer& t = tree({between.x, between.y - 3, between.z});
        BaseController& car = plainCar({0, 0, 0});
        auto& r = isometric(car, fadedAlpha);
        engine->runSeconds(r.FadeSeconds + 0.05f);
        EXPECT_NEAR(t.color.a, fadedAlpha, 1e-4f);
        EXPECT_EQ(t.transparent, fadedAlpha < 1.0f);
        EXPECT_EQ(r.SightOf(car.transform()), fadedAlpha < 1.0f ? CarSight::Shown : CarSight::BehindScenery);
        // The car drives on: the tree comes back as it was.
        car.transform().setPosition({30, 0, -30});
        engine->runSeconds(2);
        EXPECT_EQ(t.color.a, 1.0f);
        EXPECT_FALSE(t.transparent);
        // Nor is a fading tree left faded when the player switches to the other camera.
        car.transform().setPosition({0, 0, 0});
        engine->runSeconds(1);
        r.gameObject().SetActive(false);
        EXPECT_EQ(t.color.a, 1.0f);
        engine->Destroy(r.gameObject());
        engine->Destroy(car.gameObject());
        engine->Destroy(*_decorations);
        engine->runFrames(1);
        _decorations = nullptr;
    }
}

TEST_F(CameraSight, SightOfACarNamesWhatHidesIt) {
    BaseController& car = plainCar({0, 0, 0});
    BaseController& behind = plainCar({0, 0, -40}, {}, {}, "Behind");
    auto& r = chase(car);
    engine->runFrames(5);
    EXPECT_EQ(r.SightOf(car.transform()), CarSight::Shown);
    EXPECT_EQ(r.SightOf(behind.transform()), CarSight::OutOfFrame);
    // A bank of the track between the camera and a car ahead; the camera's own car stays clear.
    BaseController& ahead = plainCar({0, 0, 20}, {}, {}, "Ahead");
    box({0, 1, 10}, {10, 6, 1}, "Ground");
    engine->runFrames(1);
    EXPECT_EQ(r.SightOf(ahead.transform()), CarSight::BehindSurface);
    EXPECT_EQ(r.SightOf(car.transform()), CarSight::Shown);
}

TEST_F(CameraSight, AFallIntoWaterFadesToBlackUntilTheCarIsBackAndTheViewJumpsWithIt) {
    // Water 3 below the start; the car drops from 3 above, with the chase camera behind it.
    GameObject& water = box({0, -5, 0}, {40, 4, 40}, "Default", true);
    water.AddComponent<DeathGround>();
    CarSetup s;
    s.position = {0, 3, 0};
    s.wheels = 0;
    BaseController& car = this->car(s);
    auto& r = chase(car);
    engine->runFrames(10);
    EXPECT_EQ(r.screenFade(), 0.0f);
    int respawns = 0;
    auto subscription = static_cast<SolidController&>(car).OnRespawn.Subscribe([&] { ++respawns; });
    car.gameObject().GetComponent<Rigidbody>()->setVelocity({0, -10, 0});
    float fadeAtCatch = -1;
    for (int frame = 0; frame < 100 && respawns == 0; ++frame) {
        fadeAtCatch = r.screenFade();
        engine->runFrames(1);
    }
    ASSERT_EQ(respawns, 1) << "the water never caught the car";
    EXPECT_EQ(fadeAtCatch, 1.0f) << "the fall was not hidden";
    // Back at the start behind a black screen, the camera already behind the car there.
    engine->runFrames(1);
    EXPECT_EQ(r.screenFade(), 1.0f);
    expectNear(view(r).position(), r.targetPosition(), 0.05f);
    engine->runSeconds(r.FadeHoldSeconds + r.FadeInSeconds + 0.05f);
    EXPECT_EQ(r.screenFade(), 0.0f);
}

}  // namespace
}  // namespace dirtline::test
