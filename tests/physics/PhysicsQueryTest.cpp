// Ray queries: what a hit reports, the layer mask and the trigger switch, rays that start inside
// a collider, and Transforms moved by game code (teleports) as the world sees them.
#include <cmath>

#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace dirtline::test {
namespace {

Collider* addBox(GameObject& o) { return o.AddComponent<BoxCollider>(); }
Collider* addSphere(GameObject& o) { return o.AddComponent<SphereCollider>(); }
Collider* addShortCapsule(GameObject& o) {
    auto* c = o.AddComponent<CapsuleCollider>();
    c->height = 1.0f;
    c->radius = 0.5f;
    return c;
}

class PhysicsQueryTest : public PhysicsScene {
protected:
    PhysicsQueryTest() : PhysicsScene("physics-query") {}

    // The name of what a ray hits, or "" for a miss.
    std::string hitName(glm::vec3 origin, glm::vec3 direction, float distance = 100.0f, std::uint32_t mask = AllLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore) {
        RaycastHit hit;
        bool any = physics.Raycast(origin, direction, distance, hit, mask, triggers);
        EXPECT_EQ(any, hit.collider != nullptr);
        return any ? hit.collider->gameObject().name() : "";
    }
    GameObject& withShape(const std::string& name, glm::vec3 position, Collider* (*add)(GameObject&)) {
        GameObject& o = engine.createUnactivated(name, nullptr, false);
        o.transform().localPosition = position;
        add(o);
        engine.activate(o);
        return o;
    }
};

TEST_F(PhysicsQueryTest, AHitReportsTheClosestPointItsNormalDistanceAndCollider) {
    GameObject& floor = ground();
    GameObject& tilted = box("Tilted", {10, 1, 0});
    tilted.transform().localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    withShape("Ball", {20, 1, 0}, addSphere);
    engine.frame();

    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        std::string name;
        float distance;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"down onto the ground", {0, 5, 0}, {0, -1, 0}, "Ground", 5, {0, 1, 0}},
        {"an unnormalised direction", {3, 5, 3}, {0, -7, 0}, "Ground", 5, {0, 1, 0}},
        {"down onto the ball", {20, 5, 0}, {0, -1, 0}, "Ball", 3.5f, {0, 1, 0}},
        {"sideways into the ball", {17, 1, 0}, {1, 0, 0}, "Ball", 2.5f, {-1, 0, 0}},
        // The tilted box's upper left face lies 0.5 from its centre along (-s, s, 0).
        {"down onto a tilted face", {9.75f, 5, 0}, {0, -1, 0}, "Tilted", 5 - (1 + (0.5f - 0.25f * s) / s), {-s, s, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(c.origin, c.direction, 100.0f, hit));
        EXPECT_EQ(hit.collider->gameObject().name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-3f);
    }

    // A surface exactly at the end of the ray counts; one a hair beyond does not.
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 5.0f, hit));
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}, 4.999f, hit));
    EXPECT_EQ(hit.collider, nullptr);  // a miss leaves no stale hit behind
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, 1, 0}, 100.0f, hit));
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, 0, 0}, 100.0f, hit));
    EXPECT_EQ(floor.GetComponent<Collider>()->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsQueryTest, TheLayerMaskAndTheTriggerSwitchChooseWhatCounts) {
    const int water = engine.layers().NameToLayer("Water");
    box("Zone", {0, 0, 5}, glm::vec3(2.0f), true);
    box("Wall", {0, 0, 10}, glm::vec3(2.0f));
    // A body whose root is on the default layer and whose collider child is on Water.
    GameObject& boat = engine.CreateGameObject("Boat");
    boat.transform().localPosition = {0, 0, 15};
    body(boat, 1.0f, false);
    box("Hull", {0, 0, 0}, glm::vec3(2.0f), false, &boat.transform()).setLayer(water);
    engine.frame();

    struct Case {
        std::uint32_t mask;
        QueryTriggers triggers;
        std::string hit;
    };
    const Case cases[] = {
        {AllLayers, QueryTriggers::Ignore, "Wall"},
        {AllLayers, QueryTriggers::Collide, "Zone"},
        {~layerBit(0), QueryTriggers::Collide, "Hull"},  // the default layer's zone and wall are left out
        {layerBit(water), QueryTriggers::Ignore, "Hull"},
        {layerBit(engine.layers().NameToLayer("Ground")), QueryTriggers::Collide, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask << " " << static_cast<int>(c.triggers));
        EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, c.triggers), c.hit);
    }
}

TEST_F(PhysicsQueryTest, ARayStartingInsideOrOnAColliderPassesItBy) {
    ground();
    struct Case {
        const char* name;
        Collider* (*add)(GameObject&);
        bool dynamic;
    };
    const Case cases[] = {
        {"Box", addBox, true},
        {"StaticBox", addBox, false},
        {"Ball", addSphere, true},
        {"Pill", addShortCapsule, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = withShape(c.name, {x += 5, 1, 0}, c.add);
        if (c.dynamic) body(o, 1.0f, false);
        engine.frame();
        EXPECT_EQ(hitName({x, 1, 0}, {0, -1, 0}), "Ground");     // from its middle
        EXPECT_EQ(hitName({x, 0.5f, 0}, {0, -1, 0}), "Ground");  // from its lowest point
        EXPECT_EQ(hitName({x, 0.7f, 0.2f}, {0, 1, 0}), "");      // up and out through it
        EXPECT_EQ(hitName({x, 3, 0}, {0, -1, 0}), c.name);       // from outside it counts
    }
}

TEST_F(PhysicsQueryTest, TransformsMovedByGameCodeReachTheWorldAtTheNextStep) {
    GameObject& post = box("Post", {0, 0, 0});
    GameObject& lift = box("Lift", {5, 0, 0});
    body(lift).setKinematic(true);
    GameObject& puck = box("Puck", {10, 0, 0});
    Rigidbody& moving = body(puck, 1.0f, false);
    moving.setVelocity({0, 0, 1});
    engine.frame();

    for (GameObject* o : {&post, &lift, &puck}) o->transform().localPosition.y = 20;
    EXPECT_EQ(hitName({0, 30, 0}, {0, -1, 0}, 15.0f), "");  // not before the step
    engine.frame();
    for (GameObject* o : {&post, &lift}) {
        SCOPED_TRACE(o->name());
        EXPECT_EQ(hitName(o->transform().position() + glm::vec3(0, 10, 0), {0, -1, 0}), o->name());
        EXPECT_EQ(hitName({o->transform().position().x, -10, 0}, {0, 1, 0}, 15.0f), "");
        EXPECT_EQ(o->transform().position().y, 20.0f);
    }
    // A teleported body keeps its velocity and goes on from where it was put.
    EXPECT_NEAR(glm::distance(puck.transform().position(), glm::vec3(10, 20, 0.04f)), 0.0f, 1e-5f);
    EXPECT_EQ(moving.velocity(), glm::vec3(0, 0, 1));

    // setPose moves a body for queries at once.
    moving.setPose({10, 40, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(hitName({10, 50, 0}, {0, -1, 0}), "Puck");
    EXPECT_NEAR(glm::distance(moving.position(), glm::vec3(10, 40, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(puck.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(PhysicsQueryTest, AStaticColliderFollowsEveryMoveOfAParent) {
    GameObject& stand = engine.CreateGameObject("Stand");
    box("Sign", {0, 0, 0}, glm::vec3(1.0f), false, &stand.transform());
    engine.frame();
    ASSERT_EQ(hitName({0, 10, 0}, {0, -1, 0}), "Sign");
    float last = 0.0f;
    for (float x : {5.0f, -7.0f, -9.5f}) {  // each move after the last was taken in
        SCOPED_TRACE(x);
        stand.transform().localPosition.x = x;
        engine.frame();
        EXPECT_EQ(hitName({x, 10, 0}, {0, -1, 0}), "Sign");
        EXPECT_EQ(hitName({last, 10, 0}, {0, -1, 0}), "") << "still where it was";
        last = x;
    }
}

}  // namespace
}  // namespace dirtline::test
