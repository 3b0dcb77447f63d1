// Collision begin and trigger enter / stay / exit, counted step by step: who hears them, with
// which other collider, and what a collider leaving the world (destroyed, disabled, deactivated)
// sends; the layer matrix keeps pairs apart.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace dirtline::test {
namespace {

using Calls = std::vector<std::string>;

class PhysicsEventsTest : public PhysicsScene {
protected:
    PhysicsEventsTest() : PhysicsScene("physics-events") {}

    // A body root named `name` whose collider sits on a child named `part`.
    GameObject& car(const std::string& name, const std::string& part, glm::vec3 position) {
        GameObject& root = engine.CreateGameObject(name);
        root.transform().localPosition = position;
        body(root, 1.0f, false);
        listen(root);
        box(part, {0, 0, 0}, glm::vec3(1.0f), false, &root.transform());
        return root;
    }
    // The steps at which the calls containing `fragment` came.
    std::vector<std::uint64_t> stepsOf(const std::string& fragment) const {
        std::vector<std::uint64_t> out;
        for (const std::string& c : callsWith(fragment)) out.push_back(std::stoull(c.substr(c.find('@') + 1)));
        return out;
    }
};

TEST_F(PhysicsEventsTest, AFallingBoxBeginsOneCollisionWithTheGroundAndRestsWithoutAnother) {
    GameObject& floor = ground();
    ContactLog& floorLog = listen(floor);
    GameObject& crate = box("Crate", {0, 2, 0});
    Rigidbody& rb = body(crate);
    ContactLog& crateLog = listen(crate);
    engine.runFrames(150);

    EXPECT_EQ(callsWith("Collision").size(), 2u) << testing::PrintToString(calls);
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    const Collision& hit = crateLog.collisions[0];
    EXPECT_EQ(hit.collider, floor.GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject, &floor);
    EXPECT_TRUE(hit.gameObject->CompareTag("Ground"));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_GT(hit.relativeVelocity.y, 4.0f);  // the ground comes up at the falling crate
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(glm::distance(p.normal, glm::vec3(0, 1, 0)), 0.0f, 1e-3f);  // from the ground toward the crate
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    }
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(floorLog.collisions[0].rigidbody, &rb);
    EXPECT_EQ(floorLog.collisions[0].collider, crate.GetComponent<Collider>());
    EXPECT_NEAR(floorLog.collisions[0].contacts.at(0).normal.y, -1.0f, 1e-3f);

    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 1e-3f);
}

TEST_F(PhysicsEventsTest, ATriggerHearsOneEnterAStayEachStepTouchingAndOneExit) {
    // The trigger stands still, or rides on the moving body.
    for (bool gateIsTrigger : {true, false}) {
        SCOPED_TRACE(gateIsTrigger ? "a trigger gate" : "a trigger on the car");
        calls.clear();
        GameObject& gate = box("Gate", {0, 0, 0}, {4, 4, 1}, gateIsTrigger);
        listen(gate);
        GameObject& runner = car("Car", "Bumper", {0, 0, -3});
        runner.transform().GetChild(0)->gameObject().GetComponent<Collider>()->isTrigger = !gateIsTrigger;
        runner.GetComponent<Rigidbody>()->setVelocity({0, 0, 10});
        engine.runFrames(60);  // 12 units: through the gate and out

        // The car's body object hears for its child collider; the gate hears about that collider.
        std::vector<std::uint64_t> enters = stepsOf("Gate:Enter:Bumper"), exits = stepsOf("Gate:Exit:Bumper");
        ASSERT_EQ(enters.size(), 1u) << testing::PrintToString(calls);
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(stepsOf("Car:Enter:Gate"), enters);
        EXPECT_EQ(stepsOf("Car:Exit:Gate"), exits);
        std::vector<std::uint64_t> touching;
        for (std::uint64_t s = enters[0]; s < exits[0]; ++s) touching.push_back(s);
        EXPECT_GE(touching.size(), 5u);  // 1.5 units of overlap at 0.2 a step
        EXPECT_EQ(stepsOf("Gate:Stay:Bumper"), touching);
        EXPECT_EQ(stepsOf("Car:Stay:Gate"), touching);
        EXPECT_EQ(calls.size(), 4 + 2 * touching.size());
        // Within a step, the enter comes before the stay.
        EXPECT_EQ(calls[0], "Gate:Enter:Bumper" + at(enters[0]));
        EXPECT_EQ(calls[1], "Car:Enter:Gate" + at(enters[0]));
        EXPECT_EQ(calls[2], "Gate:Stay:Bumper" + at(enters[0]));
        EXPECT_NEAR(runner.transform().position().z, -3.0f + 12.0f, 1e-4f);  // a trigger stops nothing
        engine.Destroy(gate);
        engine.Destroy(runner);
        engine.frame();
    }
}

TEST_F(PhysicsEventsTest, AKinematicBodyEntersTriggersButNeverCollidesWithStaticColliders) {
    GameObject& zone = box("Zone", {0, 0, 0}, glm::vec3(4.0f), true);
    GameObject& wall = box("Wall", {10, 0, 0}, glm::vec3(4.0f));
    listen(zone);
    listen(wall);
    GameObject& lift = box("Lift", {0, 20, 0});
    body(lift).setKinematic(true);
    listen(lift);
    engine.frame();
    lift.transform().localPosition = {0, 0, 0};
    engine.frame();
    EXPECT_EQ(callsWith("Enter"), (Calls{"Zone:Enter:Lift" + at(stepCount()), "Lift:Enter:Zone" + at(stepCount())}));
    lift.transform().localPosition = {10, 0, 0};
    engine.runFrames(3);
    EXPECT_EQ(callsWith("Collision"), Calls{});
    EXPECT_EQ(callsWith("Exit").size(), 2u);
    EXPECT_EQ(lift.transform().position(), glm::vec3(10, 0, 0));  // nothing pushes a kinematic body
}

// Disables whatever enters its trigger, from inside the enter.
class Closer : public Behaviour {
    DIRTLINE_COMPONENT(Closer)
public:
    void OnTriggerEnter(Collider& other) override { other.setEnabled(false); }
};

TEST_F(PhysicsEventsTest, APairEndedInsideAnEnterGivesExitsOnlyToWhoHeardTheEnter) {
    GameObject& zone = box("Zone", {0, 0, 0}, glm::vec3(6.0f), true);
    listen(zone);
    zone.AddComponent<Closer>();
    GameObject& crate = box("Crate", {0, 0, 0});
    body(crate, 1.0f, false);
    listen(crate);
    engine.runFrames(3);
    EXPECT_EQ(calls, (Calls{"Zone:Enter:Crate@1", "Zone:Exit:Crate@1"}));
}

TEST_F(PhysicsEventsTest, DestroyingEitherSideInsideATriggerSendsTheExitToTheOtherAtOnce) {
    for (bool destroyTrigger : {false, true}) {
        SCOPED_TRACE(destroyTrigger ? "the trigger goes" : "the body goes");
        calls.clear();
        GameObject& zone = box("Zone", {0, 0, 0}, {6, 6, 6}, true);
        listen(zone);
        GameObject& crate = box("Crate", {0, 0, 0});
        body(crate, 1.0f, false);
        listen(crate);
        engine.runFrames(2);
        ASSERT_EQ(callsWith("Enter").size(), 2u);

        calls.clear();
        engine.Destroy(destroyTrigger ? zone : crate);
        // The frame's step still touches, but only the survivor hears of it (a doomed object
        // gets no further calls); the exit comes as the end of the frame deletes the other.
        engine.frame();
        std::string step = at(stepCount());
        Calls expected = destroyTrigger ? Calls{"Crate:Stay:Zone" + step, "Crate:Exit:Zone" + step}
                                        : Calls{"Zone:Stay:Crate" + step, "Zone:Exit:Crate" + step};
        EXPECT_EQ(calls, expected);
        calls.clear();
        engine.runFrames(3);
        EXPECT_EQ(calls, Calls{});
        engine.Destroy(destroyTrigger ? crate : zone);
        engine.frame();
    }
}

TEST_F(PhysicsEventsTest, DisablingAColliderInsideATriggerExitsAtOnceAndEnablingItEntersAgain) {
    GameObject& zone = box("Zone", {0, 0, 0}, {6, 6, 6}, true);
    listen(zone);
    GameObject& crate = box("Crate", {0, 0, 0});
    body(crate, 1.0f, false);
    listen(crate);
    engine.frame();
    calls.clear();

    std::string now = at(stepCount());
    crate.GetComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(calls, (Calls{"Zone:Exit:Crate" + now, "Crate:Exit:Zone" + now}));
    engine.frame();
    EXPECT_EQ(calls.size(), 2u);
    crate.GetComponent<Collider>()->setEnabled(true);
    engine.frame();
    now = at(stepCount());
    EXPECT_EQ(callsWith("Enter"), (Calls{"Zone:Enter:Crate" + now, "Crate:Enter:Zone" + now}));

    // A deactivated object hears nothing, but the trigger hears it leave.
    calls.clear();
    crate.SetActive(false);
    EXPECT_EQ(calls, Calls{"Zone:Exit:Crate" + now});
    engine.frame();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PhysicsEventsTest, CollidingBodiesNameTheChildCollidersThatTouched) {
    GameObject& a = car("CarA", "NoseA", {-3, 0, 0});
    GameObject& b = car("CarB", "NoseB", {3, 0, 0});
    a.GetComponent<Rigidbody>()->setVelocity({5, 0, 0});
    b.GetComponent<Rigidbody>()->setVelocity({-5, 0, 0});
    engine.runFrames(40);
    EXPECT_EQ(callsWith("Collision"), (Calls{"CarA:Collision:NoseB" + at(stepsOf("CarA:Collision").at(0)),
                                             "CarB:Collision:NoseA" + at(stepsOf("CarA:Collision").at(0))}));
    const Collision& seenByA = a.GetComponent<ContactLog>()->collisions.at(0);
    EXPECT_EQ(seenByA.rigidbody, b.GetComponent<Rigidbody>());
    EXPECT_NEAR(seenByA.relativeVelocity.x, -10.0f, 0.01f);
    EXPECT_NEAR(seenByA.contacts.at(0).normal.x, -1.0f, 1e-3f);                 // from B toward A
    EXPECT_LT(a.transform().position().x, b.transform().position().x - 0.99f);  // they did not pass
}

TEST_F(PhysicsEventsTest, ActorsIgnoringActorsPassThroughEachOtherButBothLandOnTheGround) {
    int actors = engine.layers().NameToLayer("Actors");
    physics.IgnoreLayerCollision(actors, actors);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(actors, actors));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(actors, 0));
    ground();
    GameObject& lower = box("Lower", {0, 0.5f, 0});
    GameObject& upper = box("Upper", {0, 3, 0});
    for (GameObject* o : {&lower, &upper}) {
        body(*o);
        listen(*o);
        o->setLayer(actors);  // after joining: the world notices at the next step
    }
    engine.runFrames(100);
    EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(upper.transform().position().y, 0.5f, 0.02f);
    // The lower box rests from its first step. The upper one falls through it: 2.5 units take 36
    // steps, and a step finds the contacts of where the last one left the bodies.
    EXPECT_EQ(callsWith("Collision"), (Calls{"Lower:Collision:Ground@1", "Upper:Collision:Ground@37"}));

    // Colliding again, the two push apart and say so once.
    calls.clear();
    physics.IgnoreLayerCollision(actors, actors, false);
    engine.runFrames(30);
    EXPECT_EQ(callsWith("Lower:Collision:Upper").size(), 1u) << testing::PrintToString(calls);
    EXPECT_GT(std::abs(upper.transform().position().y - lower.transform().position().y) +
                  glm::length(glm::vec2(upper.transform().position().x - lower.transform().position().x,
                                        upper.transform().position().z - lower.transform().position().z)),
              0.5f);
}

}  // namespace
}  // namespace dirtline::test
