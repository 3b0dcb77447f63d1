// Putting a car back on the track: Respawn's targets, the respawner sequence, the showcase cars'
// "RespawnerMenu" end, and the kill volume.
#include <gtest/gtest.h>

#include "input/InputManager.h"
#include "race/DeathGround.h"
#include "vehicles/SolidBehaviourExtender.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

// The log lives outside the cars, so it can still be read after a car and its add-on are
// destroyed. Being static, it also outlives a test, which is why the fixture clears it.
std::vector<std::string>& contacts() {
    static std::vector<std::string> log;
    return log;
}

// An add-on that notes its set-up and the names of the objects its car collides with.
class ContactRecorder : public SolidBehaviourExtender {
    DIRTLINE_COMPONENT(ContactRecorder)
public:
    void Update() override {}

protected:
    void Initialization() override { contacts().push_back("init"); }
    void OnVehicleCollisionEnter(const Collision& c) override {
        contacts().push_back(c.gameObject ? c.gameObject->name() : "?");
    }
};

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// A quaternion and its negative describe the same rotation, hence the absolute value of the dot
// product. The tolerance of 1e-5 lets through a difference of about half a degree.
void expectPose(const Transform& t, const glm::vec3& position, const glm::quat& rotation) {
    EXPECT_NEAR(glm::distance(t.position(), position), 0.0f, 1e-3f);
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), rotation)), 1.0f, 1e-5f);
}

class VehicleRespawnTest : public VehicleScene {
protected:
    VehicleRespawnTest() : VehicleScene("vehicle-respawn") { contacts().clear(); }

    // Passes the manager's checkpoints with these indices, in this order.
    void pass(BaseController& car, RaceManager& manager, std::initializer_list<int> indices) {
        // The trigger callback is called directly, without moving the car or stepping physics, so
        // the checkpoints count in exactly the order given.
        for (int i : indices) car.OnTriggerEnter(checkpoint(manager, static_cast<std::size_t>(i)));
    }
    // The car's visible body, hidden while respawning, and an add-on listening to its collisions.
    static void withBodyAndAddOn(BaseController& c) {
        Engine& engine = c.engine();
        GameObject& body = engine.createUnactivated("Body", &c.transform(), false);
        // The cast is unchecked, so this set-up may only be given to cars made by solidCar().
        static_cast<SolidController&>(c).holder = &body;
        engine.createUnactivated("Sounds", &c.transform(), false).AddComponent<ContactRecorder>();
    }
};

TEST_F(VehicleRespawnTest, RespawnGoesToTheGridSlotThenToTheCheckpointPassedLast) {
    RaceManager& manager = raceManager({{0, 5, 50}, {50, 5, 50}, {50, 5, 0}});
    // Turns of 10, 100 and 190 degrees, all unlike the car's own 20, so the rotation after a
    // respawn tells which target was used.
    for (int i = 0; i < 3; ++i) manager.Checkpoints[i]->transform().localRotation = yaw(90.0f * i + 10);
    const glm::vec3 slot{0, fullLengthHeight, -20};
    SolidController& car = solidCar({.position = slot, .rotation = yaw(20)});
    int respawns = 0;
    auto counted = car.OnRespawn.Subscribe([&] { ++respawns; });
    engine->frame();

    // Moves the car away and sets it in motion first, so that the pose and the zero velocity
    // afterwards are the work of Respawn. Only the linear velocity is cleared; the spin of 1
    // stays.
    auto respawnFrom = [&](const glm::vec3& somewhere) {
        car.transform().setPosition(somewhere);
        car.rigidbody().setVelocity({3, 0, 4});
        car.rigidbody().setAngularVelocity({0, 1, 0});
        car.Respawn();
        EXPECT_EQ(car.rigidbody().velocity(), glm::vec3(0.0f));
        EXPECT_NEAR(car.rigidbody().angularVelocity().y, 1.0f, 1e-5f);  // left alone
    };
    respawnFrom({100, 3, 100});
    expectPose(car.transform(), slot, yaw(20));  // Score still 0

    // Four passes over three checkpoints make one full lap plus one, hence lap 1 and score 4, with
    // checkpoint 0 passed last.
    pass(car, manager, {0, 1, 2, 0});  // just after checkpoint 0 in lap 2
    respawnFrom({100, 3, 100});
    expectPose(car.transform(), {0, 5, 50}, yaw(10));
    EXPECT_EQ(car.CurrentLap(), 1);
    EXPECT_EQ(car.Score(), 4);

    // The score is now 6 and the checkpoint passed last is index 2. Simply taking one off the next
    // index, 0, would give -1, so this is the case where the step back has to wrap.
    pass(car, manager, {1, 2});  // a lap completed: the next checkpoint is 0 again
    respawnFrom({100, 3, 100});
    expectPose(car.transform(), {50, 5, 0}, yaw(190));
    EXPECT_EQ(car.Score(), 6);
    EXPECT_EQ(respawns, 3);
}

TEST_F(VehicleRespawnTest, ARespawnerHidesTheCarForASecondAndShowsItAtTheNearestCheckpoint) {
    GameObject& mappingObject = engine->CreateGameObject("InputManager");
    mappingObject.setTag("InputManager");
    InputManager& mapping = *mappingObject.AddComponent<InputManager>();

    // Checkpoints 40 apart along z under a turned track object; 4 has its own local turn.
    GameObject& track = engine->CreateGameObject("Track");
    track.transform().localRotation = yaw(90);
    RaceManager& manager = raceManager({});
    for (int i = 0; i < 6; ++i) {
        glm::vec3 world{0, 30, 40.0f * i};
        manager.Checkpoints.push_back(&volume("Checkpoint" + std::to_string(i), "Checkpoint",
                                              glm::inverse(yaw(90)) * world, {6, 6, 6}, &track.transform()));
    }
    manager.Checkpoints[4]->transform().localRotation = yaw(30);

    // Halfway between 3 and 4, nearer 4, falling onto the respawner.
    ground("Respawner", 0, 10, {0, 0, 145});
    SolidController& car = solidCar({.position = {0, 0.3f, 145}, .gravity = true, .wheels = 0,
                                     .tune = withBodyAndAddOn});
    GameObject& body = *car.holder;
    // Another car far from the respawner, floating: its forward button is never held back.
    SolidController& other = solidCar({.name = "Other", .position = {50, 5, 0}});
    // Whether the held forward button reaches the car.
    auto forwardReaches = [&](SolidController& c) {
        c.SetCurrentGasPedalAmount(0.0f);
        mapping.MainActionButtonPressed(&c);
        return c.CurrentGasPedalAmount() == 1.0f;
    };

    int frames = 0;
    while (body.activeSelf() && frames++ < 50) engine->frame();
    ASSERT_FALSE(body.activeSelf()) << "the car never touched the respawner";
    EXPECT_EQ(car.rigidbody().velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(forwardReaches(car));
    EXPECT_TRUE(forwardReaches(other));
    EXPECT_TRUE(mapping.canPressButton) << "the scene's switch is not the respawner's";
    EXPECT_EQ(contacts(), (std::vector<std::string>{"init", "Ground"}));

    engine->runFrames(49);  // 0.98 s: still under physics, hidden, the forward button locked
    EXPECT_FALSE(body.activeSelf());
    EXPECT_FALSE(forwardReaches(car));
    EXPECT_TRUE(forwardReaches(other));
    EXPECT_NEAR(car.transform().position().z, 145.0f, 0.5f);

    engine->frame();
    EXPECT_TRUE(body.activeSelf());
    EXPECT_TRUE(forwardReaches(car));
    // Placed at the checkpoint, turned by its local rotation only.
    expectPose(car.transform(), {0, 30, 160}, yaw(30));
}

TEST_F(VehicleRespawnTest, AShowcaseCarHittingARespawnerMenuIsDestroyedAndItsAddOnsHearOfIt) {
    ground("RespawnerMenu");
    solidCar({.position = {0, 0.3f, 0}, .gravity = true, .wheels = 0, .tag = "CarMenu", .tune = withBodyAndAddOn});
    // Destruction shows up as the name no longer being found; the limit turns a car that survives
    // into a failed check instead of an endless loop.
    int frames = 0;
    while (engine->Find("Car") && frames++ < 50) engine->frame();
    EXPECT_EQ(engine->Find("Car"), nullptr);
    EXPECT_EQ(contacts(), (std::vector<std::string>{"init", "Ground"}));
}

TEST_F(VehicleRespawnTest, AKillVolumeLeavesAnExplosionAndPutsTheCarOnItsLastCheckpoint) {
    RaceManager& manager = raceManager({{0, 5, 50}, {50, 5, 50}, {50, 5, 0}});
    GameObject& explosion = engine->CreateGameObject("Boom");
    // Starts inactive, so explosions() below does not count it, and an active "Boom" can only be
    // the kill volume's doing.
    explosion.SetActive(false);
    GameObject& pit = volume("Pit", "Untagged", {0, -40, 0}, {30, 4, 30});
    pit.AddComponent<DeathGround>()->Explosion = &explosion;
    SolidController& car = solidCar();
    engine->frame();
    pass(car, manager, {0, 1, 2, 0});

    car.rigidbody().setVelocity({0, -10, 0});
    car.transform().setPosition({0, -40, 0});
    // A single frame has to cover both noticing the car in the volume and putting it back. The
    // checkpoints were given no turn, so the expected rotation is the identity.
    engine->frame();
    expectPose(car.transform(), {0, 5, 50}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(car.rigidbody().velocity(), glm::vec3(0.0f));
    // Falling in costs no progress: lap and score are what the four passes left.
    EXPECT_EQ(car.CurrentLap(), 1);
    EXPECT_EQ(car.Score(), 4);

    auto explosions = [&] {
        std::vector<GameObject*> out;
        for (GameObject* o : engine->rootObjects())
            if (o->name() == "Boom" && o->activeSelf()) out.push_back(o);
        return out;
    };
    ASSERT_EQ(explosions().size(), 1u);
    // The half unit of slack covers the car's fall during the frame, 10 × 0.02 = 0.2.
    EXPECT_NEAR(glm::distance(explosions()[0]->transform().position(), glm::vec3(0, -40, 0)), 0.0f, 0.5f);

    // A body that is not a car falls in unnoticed.
    GameObject& crate = engine->createUnactivated("Crate", nullptr, false);
    crate.transform().localPosition = {5, -40, 5};
    // Without gravity the crate stays inside the volume for both frames, so the unchanged count is
    // not due to it having dropped out.
    crate.AddComponent<Rigidbody>()->setUseGravity(false);
    crate.AddComponent<BoxCollider>();
    engine->activate(crate);
    engine->runFrames(2);
    EXPECT_EQ(explosions().size(), 1u);
}

}  // namespace
}  // namespace dirtline::test
