// How pushes move a body in one fixed step: the four force modes, drag, torques, a push off the
// centre of mass, and gravity.
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace dirtline::test {
namespace {

constexpr float dt = 0.02f;

// Pushes its body once, in its first FixedUpdate.
class Pusher : public Behaviour {
    DIRTLINE_COMPONENT(Pusher)
public:
    glm::vec3 force{0.0f};
    ForceMode mode = ForceMode::Force;
    bool done = false;
    void FixedUpdate() override {
        if (done) return;
        done = true;
        gameObject().GetComponent<Rigidbody>()->AddForce(force, mode);
    }
};

class PhysicsForcesTest : public PhysicsScene {
protected:
    PhysicsForcesTest() : PhysicsScene("physics-forces") {}
};

TEST_F(PhysicsForcesTest, APushInFixedUpdateActsInThatStepAsItsModeSays) {
    struct Case {
        const char* what;
        ForceMode mode;
        float mass, force, velocity;
    };
    const Case cases[] = {
        {"force, light body", ForceMode::Force, 1, 600, 600 * dt},
        {"force, heavy body", ForceMode::Force, 50, 600, 600 * dt / 50},
        {"acceleration, light body", ForceMode::Acceleration, 1, 600 * dt, 600 * dt * dt},
        {"acceleration, heavy body", ForceMode::Acceleration, 50, 600 * dt, 600 * dt * dt},
        {"impulse", ForceMode::Impulse, 4, 6, 1.5f},
        {"velocity change", ForceMode::VelocityChange, 50, 3, 3},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = box(c.what, {x += 5, 10, 0});
        Rigidbody& rb = body(o, c.mass, false);
        auto* pusher = o.AddComponent<Pusher>();
        pusher->force = {0, 0, c.force};
        pusher->mode = c.mode;
        engine.frame();
        EXPECT_NEAR(rb.velocity().z, c.velocity, 1e-5f);
        engine.frame();  // a continuous push lasts one step
        EXPECT_NEAR(rb.velocity().z, c.velocity, 1e-5f);
        EXPECT_NEAR(o.transform().position().z, 2 * dt * c.velocity, 1e-5f);
    }
}

TEST_F(PhysicsForcesTest, ImpulsesShowInTheVelocityAtOnceAndMassChangesCount) {
    Rigidbody& rb = body(box("Crate", {0, 10, 0}), 2.0f, false);
    rb.AddForce({4, 0, 0}, ForceMode::Impulse);  // before the body's first step
    EXPECT_FLOAT_EQ(rb.velocity().x, 2.0f);
    rb.AddForce({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb.velocity().y, 1.0f);
    engine.frame();
    rb.setMass(8.0f);
    rb.AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(rb.velocity().x, 2.5f);
    rb.AddForce({0, 0, 400}, ForceMode::Force);
    engine.frame();
    EXPECT_NEAR(rb.velocity().z, 400 * dt / 8, 1e-5f);
}

TEST_F(PhysicsForcesTest, DragTakesItsShareOfTheVelocityEachStepButNeverReversesIt) {
    struct Case {
        float drag;
        float afterOne, afterTwo;  // of 10
    };
    float x = 0;
    for (const Case& c : {Case{0, 10, 10}, Case{5, 9, 8.1f}, Case{25, 5, 2.5f}, Case{100, 0, 0}}) {
        SCOPED_TRACE(c.drag);
        Rigidbody& rb = body(box("Crate", {x += 5, 10, 0}), 3.0f, false);
        rb.setVelocity({0, 0, 10});
        rb.setAngularVelocity({0, 10, 0});
        rb.setDrag(c.drag);
        rb.setAngularDrag(c.drag);
        engine.frame();
        EXPECT_NEAR(rb.velocity().z, c.afterOne, 1e-4f);
        EXPECT_NEAR(rb.angularVelocity().y, c.afterOne, 1e-4f);
        engine.frame();
        EXPECT_NEAR(rb.velocity().z, c.afterTwo, 1e-4f);
        EXPECT_NEAR(rb.angularVelocity().y, c.afterTwo, 1e-4f);
    }
    // Drag slows what gravity gave; gravity's own share of the step is added after it.
    Rigidbody& falling = body(box("Falling", {0, 50, 20}), 1.0f, true);
    falling.setDrag(10.0f);
    falling.setVelocity({0, -10, 0});
    engine.frame();
    EXPECT_NEAR(falling.velocity().y, -10 * 0.8f - 9.81f * dt, 1e-4f);
}

TEST_F(PhysicsForcesTest, TorqueModesSpinAUnitCubeByItsInertia) {
    // A unit cube of mass 2 has the moment 2 / 6 about each axis.
    struct Case {
        ForceMode mode;
        float atOnce, afterStep;
    };
    const float inverseMoment = 3.0f;
    float x = 0;
    for (const Case& c :
         {Case{ForceMode::Force, 0, inverseMoment * dt}, Case{ForceMode::Acceleration, 0, dt},
          Case{ForceMode::Impulse, inverseMoment, inverseMoment}, Case{ForceMode::VelocityChange, 1, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& rb = body(box("Top", {x += 5, 10, 0}), 2.0f, false);
        engine.frame();
        rb.AddTorque({0, 1, 0}, c.mode);
        EXPECT_NEAR(rb.angularVelocity().y, c.atOnce, 1e-5f);
        engine.frame();
        EXPECT_NEAR(rb.angularVelocity().y, c.afterStep, 1e-5f);
        EXPECT_NEAR(glm::length(glm::vec2(rb.angularVelocity().x, rb.angularVelocity().z)), 0.0f, 1e-6f);
    }
}

TEST_F(PhysicsForcesTest, APushAtAPointSpinsTheBodyAboutItsCentreOfMass) {
    // A forward push on the right-hand face of a unit cube of mass 1, with the centre of mass at
    // its middle, on that face, or a unit beyond its left face.
    struct Case {
        const char* what;
        glm::vec3 centerOfMass;
        float spin;  // about +y after one step of a push of 1
    };
    const Case cases[] = {
        {"in the middle", {0, 0, 0}, -0.5f * dt * 6},                 // arm 0.5, moment 1 / 6
        {"on the pushed face", {0.5f, 0, 0}, 0.0f},                   // no arm
        {"beyond the far face", {-1.5f, 0, 0}, -2 * dt * 6 / 14.5f},  // arm 2, moment 1 / 6 + 1.5²
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = box(c.what, {0, 10, z += 5});
        Rigidbody& rb = body(o, 1.0f, false);
        rb.setCenterOfMass(c.centerOfMass);
        EXPECT_NEAR(glm::distance(rb.worldCenterOfMass(), o.transform().position() + c.centerOfMass), 0.0f, 1e-6f);
        rb.AddForceAtPosition({0, 0, 1}, o.transform().position() + glm::vec3(0.5f, 0, 0));
        engine.frame();
        EXPECT_NEAR(rb.velocity().z, dt, 1e-6f);  // the linear part ignores the point
        EXPECT_NEAR(rb.angularVelocity().y, c.spin, 1e-5f);
    }
}

TEST_F(PhysicsForcesTest, ATurnAboutUpTakesForwardTowardRight) {
    GameObject& o = box("Turner", {0, 10, 0});
    Rigidbody& rb = body(o, 1.0f, false);
    rb.setAngularVelocity({0, 1, 0});
    // The point one unit ahead moves to the right.
    EXPECT_NEAR(glm::distance(rb.GetPointVelocity({0, 10, 1}), glm::vec3(1, 0, 0)), 0.0f, 1e-6f);
    engine.runFrames(25);  // half a radian
    EXPECT_NEAR(glm::distance(o.transform().forward(), glm::vec3(std::sin(0.5f), 0, std::cos(0.5f))), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rb.rotation() * glm::vec3(0, 0, 1), o.transform().forward()), 0.0f, 1e-6f);

    // A forward push on the right side turns it back to the left.
    rb.setAngularVelocity(glm::vec3(0.0f));
    rb.AddForceAtPosition(o.transform().forward(), o.transform().position() + o.transform().right(),
                          ForceMode::Impulse);
    EXPECT_LT(rb.angularVelocity().y, 0.0f);
}

TEST_F(PhysicsForcesTest, GravityIsEarthsUntilSetAndThenEveryBodysThatUsesIt) {
    EXPECT_EQ(physics.gravity(), glm::vec3(0, -9.81f, 0));
    Rigidbody& falling = body(box("Falling", {0, 50, 0}));
    Rigidbody& floating = body(box("Floating", {5, 50, 0}), 1.0f, false);
    engine.frame();
    EXPECT_NEAR(falling.velocity().y, -9.81f * dt, 1e-5f);
    EXPECT_EQ(floating.velocity(), glm::vec3(0.0f));

    physics.setGravity({1, -20, 0});
    EXPECT_EQ(physics.gravity(), glm::vec3(1, -20, 0));
    Rigidbody& late = body(box("Late", {10, 50, 0}));
    floating.setUseGravity(true);
    engine.frame();
    EXPECT_NEAR(falling.velocity().y, -9.81f * dt - 20 * dt, 1e-4f);
    for (Rigidbody* rb : {&late, &floating})
        EXPECT_NEAR(glm::distance(rb->velocity(), glm::vec3(dt, -20 * dt, 0)), 0.0f, 1e-5f);
    falling.setUseGravity(false);
    glm::vec3 before = falling.velocity();
    engine.frame();
    EXPECT_EQ(falling.velocity(), before);
}

}  // namespace
}  // namespace dirtline::test
