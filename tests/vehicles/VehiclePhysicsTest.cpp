// The solid car's forces, measured as the velocity changes of its body over one physics step:
// engine force with braking, reverse and off-road ground; what each wheel adds; the springs; the
// sideways grip; the steering torques on the ground and in the air.
#include <gtest/gtest.h>

#include "vehicles/GravityManager.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

using Gears = SolidController::Gears;

class VehiclePhysicsTest : public VehicleScene {
protected:
    VehiclePhysicsTest() : VehicleScene("vehicle-physics") {}

    // A car standing level with its wheels just touching the ground, after one frame so that
    // its ground probe has run; the body's drag is zeroed for the measured step.
    SolidController& standingCar(const CarSetup& setup = {}) {
        SolidController& car = solidCar(setup);
        engine->frame();
        body(car).setDrag(0.0f);
        return car;
    }
    Rigidbody& body(SolidController& car) { return car.rigidbody(); }
    void remove(SolidController& car) {
        engine->Destroy(car.gameObject());
        engine->frame();
    }
};

TEST_F(VehiclePhysicsTest, EngineForceBrakesReversesAndIsDividedOffRoad) {
    struct Case {
        const char* what;
        const char* groundTag;
        float velocity;  // along the car's forward axis
        float pedal;
        float force;     // along the car's forward axis
        Gears gear;
    };
    // BackwardForceCurve rises from 0 to 0.5 over the pedal depth 0 … 1.
    const Case cases[] = {
        {"full gas", "Untagged", 0, 1, 1000, Gears::forward},
        {"pedal back at 20 forward brakes", "Untagged", 20, -1, -1000, Gears::forward},
        {"pedal back at 0.5 reverses", "Untagged", 0.5f, -1, -500, Gears::reverse},
        {"pedal back rolling backward reverses", "Untagged", -5, -1, -500, Gears::reverse},
        {"half gas off-road", "OffRoad", 0, 0.5f, 200, Gears::forward},
        {"reverse off-road reads the curve at the divided depth", "OffRoad", 0, -1, -200, Gears::reverse},
    };
    GameObject& floor = ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor.setTag(c.groundTag);
        SolidController& car = standingCar({.tune = [](BaseController& b) {
            static_cast<SolidController&>(b).OffroadPenaltyFactor = 2.5f;
        }});
        EXPECT_EQ(car.IsOffRoad(), std::string(c.groundTag) == "OffRoad");
        body(car).setVelocity({0, 0, c.velocity});
        car.SetCurrentGasPedalAmount(c.pedal);
        engine->frame();
        EXPECT_NEAR(car.CurrentEngineForceValue().z, c.force, 1e-2f);
        EXPECT_NEAR(car.CurrentEngineForceValue().x, 0.0f, 1e-2f);
        EXPECT_NEAR(car.CurrentEngineForceValue().y, 0.0f, 1e-2f);
        EXPECT_EQ(car.CurrentGear(), c.gear);
        remove(car);
    }
}

TEST_F(VehiclePhysicsTest, ReverseHoldsUntilThePedalGoesForwardAndTheAirGivesNoDrive) {
    ground();
    SolidController& car = standingCar();
    car.SetCurrentGasPedalAmount(-1.0f);
    engine->frame();
    EXPECT_EQ(car.CurrentGear(), Gears::reverse);
    car.SetCurrentGasPedalAmount(0.0f);
    engine->frame();
    EXPECT_EQ(car.CurrentGear(), Gears::reverse);
    EXPECT_EQ(car.CurrentEngineForceValue(), glm::vec3(0.0f));
    car.SetCurrentGasPedalAmount(0.1f);
    engine->frame();
    EXPECT_EQ(car.CurrentGear(), Gears::forward);
    EXPECT_NEAR(car.CurrentEngineForceValue().z, 100.0f, 1e-2f);

    // Lifted out of the probe's reach: the next frame's probe misses, and so the force is zero.
    car.SetCurrentGasPedalAmount(1.0f);
    car.transform().setPosition({0, 50, 0});
    engine->runFrames(2);
    EXPECT_FALSE(car.IsGrounded());
    EXPECT_EQ(car.groundObject(), nullptr);
    EXPECT_EQ(car.CurrentEngineForceValue(), glm::vec3(0.0f));
}

TEST_F(VehiclePhysicsTest, EachGroundedWheelAddsTheSameDriveWhateverTheMass) {
    struct Case {
        float mass;
        int wheels;
        float velocityChange;  // 600 × 0.02 × 0.02 a wheel
    };
    ground();
    for (const Case& c : {Case{500, 4, 0.96f}, Case{4000, 4, 0.96f}, Case{1000, 1, 0.24f}}) {
        SCOPED_TRACE(testing::Message() << c.mass << " kg on " << c.wheels << " wheels");
        SolidController& car = standingCar({.mass = c.mass, .wheels = c.wheels, .tune = [](BaseController& b) {
                                                static_cast<SolidController&>(b).EngineForce = 600.0f;
                                            }});
        car.SetCurrentGasPedalAmount(1.0f);
        glm::vec3 dv = stepVelocityChange(body(car));
        EXPECT_NEAR(dv.z, c.velocityChange, 1e-3f);
        EXPECT_NEAR(dv.x, 0.0f, 1e-4f);
        remove(car);
    }
}

TEST_F(VehiclePhysicsTest, AWheelAtFullLengthPushesOnlyByItsDamping) {
    ground();
    // Velocity change of the car when each of its four wheels pushes with this force.
    auto fourWheels = [](float force) { return 4 * force * 0.02f / 1000.0f; };
    // Pressed in by 0.1 from rest: the spring, and the damping of a compression that grew by 0.1.
    const float pressed = 0.1f + contactDepth;
    SolidController& car = solidCar({.position = {0, fullLengthHeight - 0.1f, 0}});
    glm::vec3 dv = stepVelocityChange(body(car));
    EXPECT_NEAR(dv.y, fourWheels(20000 * pressed + 2000 * pressed / 0.02f), 1e-3f);

    // At full length a step later: compression 0, so only the damping acts, pulling down.
    body(car).setVelocity(glm::vec3(0.0f));
    body(car).setAngularVelocity(glm::vec3(0.0f));
    body(car).setDrag(0.0f);
    car.transform().setPosition({0, fullLengthHeight, 0});
    dv = stepVelocityChange(body(car));
    for (Transform* child : car.transform().children()) {
        auto* wheel = child->gameObject().GetComponent<SolidWheelBehaviour>();
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_NEAR(wheel->compression(), 0.0f, 2 * contactDepth);
    }
    EXPECT_NEAR(dv.y, fourWheels(2000 * (contactDepth - pressed) / 0.02f), 1e-3f);
}

TEST_F(VehiclePhysicsTest, GripBlendsFromItsStandstillValueTowardCarGripWithSpeed) {
    ground();
    SolidController& car = standingCar();
    struct Case {
        float speed, grip;
    };
    for (const Case& c : {Case{0, 100}, Case{25, 55}, Case{50, 10}, Case{80, 10}}) {
        body(car).setVelocity({0, 0, c.speed});
        EXPECT_NEAR(car.Grip(), c.grip, 1e-3f) << c.speed;
    }

    // Sliding sideways at 25: the grip force takes 55 × 25 × 0.02 × 0.02 off in one step.
    body(car).setVelocity({25, 0, 0});
    glm::vec3 dv = stepVelocityChange(body(car));
    EXPECT_NEAR(car.SlideSpeed(), 25.0f, 1e-3f);
    EXPECT_NEAR(dv.x, -0.55f, 1e-3f);
}

TEST_F(VehiclePhysicsTest, SteeringInReverseMirrorsTheYawButNotTheRoll) {
    ground();
    glm::vec3 spin[2];
    for (Gears gear : {Gears::forward, Gears::reverse}) {
        SolidController& car = standingCar();
        body(car).setVelocity({0, 0, 10});
        car.SetCurrentGear(gear);  // held at a pedal of 0
        car.SetCurrentSteeringAmount(1.0f);
        engine->frame();
        EXPECT_EQ(car.CurrentGear(), gear);
        spin[static_cast<int>(gear)] = body(car).angularVelocity();
        remove(car);
    }
    const glm::vec3& forward = spin[0];
    const glm::vec3& reverse = spin[1];
    EXPECT_GT(forward.y, 1e-4f);  // a right turn
    EXPECT_NEAR(reverse.y, -forward.y, 1e-5f);
    EXPECT_GT(forward.z, 1e-4f);
    EXPECT_NEAR(reverse.z, forward.z, 1e-5f);
}

TEST_F(VehiclePhysicsTest, InTheAirOnlyAYawTorqueAndOnlyAboveMinimalTurningSpeed) {
    struct Case {
        float speed;
        bool turns;
    };
    for (const Case& c : {Case{0.5f, false}, Case{1.0f, false}, Case{5.0f, true}}) {
        SCOPED_TRACE(c.speed);
        SolidController& car = solidCar({.position = {0, 50, 0}});
        engine->frame();
        EXPECT_FALSE(car.IsGrounded());
        body(car).setVelocity({0, 0, c.speed});
        car.SetCurrentSteeringAmount(1.0f);
        engine->frame();
        glm::vec3 w = body(car).angularVelocity();
        if (c.turns)
            EXPECT_GT(w.y, 1e-4f);
        else
            EXPECT_NEAR(w.y, 0.0f, 1e-7f);
        EXPECT_NEAR(w.x, 0.0f, 1e-7f);
        EXPECT_NEAR(w.z, 0.0f, 1e-7f);
        remove(car);
    }
}

TEST_F(VehiclePhysicsTest, AGravityManagerSetsTheWorldsGravityWhenItsSceneIsCreated) {
    engine->CreateGameObject("Gravity").AddComponent<GravityManager>();
    EXPECT_EQ(physics().gravity(), glm::vec3(0, -29.4f, 0));
    SolidController& car = solidCar({.position = {0, 50, 0}, .gravity = true});
    EXPECT_NEAR(stepVelocityChange(body(car)).y, -29.4f * 0.02f, 1e-4f);
}

}  // namespace
}  // namespace dirtline::test
