// The shipped race scenes' camera rigs: a fall into the sea on England's cliff-top straight turns
// the screen black in either camera, under the race screen's widgets, and back once the car is on
// the track again.
#include "support/GameFixture.h"
#include "cameras/CameraController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "profile/PlayerStats.h"
#include "race/DeathGround.h"
#include "race/RaceManager.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {
namespace {

class ShippedRaceCameras : public GameFixture {};

TEST_F(ShippedRaceCameras, AFallIntoTheSeaFadesToBlackInEitherCameraAndBack) {
    boot();
    PlayerStats::Instance->SetName_("Driver");
    ASSERT_TRUE(engine->scenes().loadNow("England"));
    engine->frame();
    RaceManager& race = *engine->FindObjectOfType<RaceManager>();
    for (int i = 0; i < 400 && !race.isPlaying(); ++i) engine->frame();
    ASSERT_TRUE(race.isPlaying());
    auto* car = dynamic_cast<SolidController*>(race.Player(0));
    ASSERT_NE(car, nullptr);
    std::vector<DeathGround*> sea = engine->FindObjectsOfType<DeathGround>();
    ASSERT_FALSE(sea.empty());
    const Transform& water = sea.front()->transform();
    const glm::vec3 surface = water.position() + water.up() * (sea.front()->gameObject().GetComponent<BoxCollider>()->size.y / 2);
    EXPECT_LT(engine->Find("IsometricRig/Fade")->GetComponent<Canvas>()->sortingOrder,
              engine->Find("Canvas")->GetComponent<Canvas>()->sortingOrder)
        << "the black screen must lie under the race screen's buttons";

    int respawns = 0;
    auto counting = car->OnRespawn.Subscribe([&] { ++respawns; });
    for (const char* rigName : {"IsometricRig", "ChaseRig"}) {
        SCOPED_TRACE(rigName);
        race.ChangeActiveCameraController(rigName == std::string("IsometricRig") ? 0 : 1);
        engine->runSeconds(1);
        auto& rig = *engine->Find(rigName)->GetComponent<CameraController>();
        const Image& black = *engine->Find(std::string(rigName) + "/Fade/Black")->GetComponent<Image>();
        EXPECT_EQ(black.color.a, 0.0f);
        // Over the water and falling, as after going over the cliff's edge: half a second to the water.
        const int before = respawns;
        car->transform().setPosition(surface + glm::vec3(0, 5.5f, 0));
        car->rigidbody().setVelocity({0, -3, 0});
        float darkest = 0;
        for (int i = 0; i < 200 && respawns == before; ++i) {
            darkest = std::max(darkest, black.color.a);
            engine->frame();
        }
        ASSERT_EQ(respawns, before + 1) << "the sea never caught the car";
        EXPECT_EQ(darkest, 1.0f);
        EXPECT_EQ(rig.screenFade(), 1.0f);
        engine->runSeconds(rig.FadeHoldSeconds + rig.FadeInSeconds + 0.5);
        EXPECT_EQ(black.color.a, 0.0f);
        EXPECT_TRUE(rig.ShowsCar(car->transform()));
    }
}

}  // namespace
}  // namespace dirtline::test
