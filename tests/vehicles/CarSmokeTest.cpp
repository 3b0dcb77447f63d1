// Exhaust smoke follows the gas pedal; the sparks effect is kept stopped; a car without its smoke
// effect says so once and drives on.
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "vehicles/SolidObstacleParticlesEmitter.h"
#include "vehicles/SolidSmokesBehaviour.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

// Attaches the smoke and sparks components to a car, sets the gas through VerticalPosition and
// runs a frame before reading the effects, because they react during the frame.
class CarSmokeTest : public VehicleScene {
protected:
    CarSmokeTest() : VehicleScene("car-smoke") {}
};

TEST_F(CarSmokeTest, SmokeFlowsExactlyWhileTheGasIsForwardAndSparksStayStopped) {
    ParticleSystem* smoke = nullptr;
    ParticleSystem* sparks = nullptr;
    // The tune callback has run by the time solidCar returns, so both pointers, captured by
    // reference, are set before they are used below.
    SolidController& car = solidCar({.tune = [&](BaseController& c) {
        GameObject& exhaust = engine->createUnactivated("Exhaust", &c.transform(), false);
        smoke = exhaust.AddComponent<ParticleSystem>();
        GameObject& nose = engine->createUnactivated("Sparks", &c.transform(), false);
        sparks = nose.AddComponent<ParticleSystem>();
        c.gameObject().AddComponent<SolidSmokesBehaviour>()->Smokes = smoke;
        c.gameObject().AddComponent<SolidObstacleParticlesEmitter>()->Sparkles = sparks;
    }});
    engine->frame();
    // The smoke system is already playing before the gas is set. The pedal switches its emission,
    // which is why the loop reads emissionEnabled and not isPlaying.
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_FALSE(sparks->isPlaying());
    // The order makes emission switch on and off twice: 0.3 starts it, reverse at -1 stops it, 1
    // starts it again and 0 ends it.
    for (float gas : {0.0f, 0.3f, -1.0f, 1.0f, 0.0f}) {
        car.VerticalPosition(gas);
        engine->frame();
        EXPECT_EQ(smoke->emissionEnabled(), gas > 0.0f) << gas;
    }
}

TEST_F(CarSmokeTest, WithoutItsSmokeEffectTheCarReportsItOnceAndDrivesOn) {
    SolidController& car = solidCar({.tune = [](BaseController& c) { c.gameObject().AddComponent<SolidSmokesBehaviour>(); }});
    car.VerticalPosition(1.0f);
    engine->runFrames(3);
    // Three frames at full gas must still leave a single entry. ASSERT stops the test here if the
    // log is empty, before entry 0 is read.
    ASSERT_EQ(Log::entries().size(), 1u);
    EXPECT_EQ(Log::entries()[0].text, "SolidSmokesBehaviour on 'Car' has no Smokes effect set; the car makes no smoke");
}

}  // namespace
}  // namespace dirtline::test
