// The player car's boost (force, timers, effects) and the boost button's gauge.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/ui/Slider.h"
#include "profile/PlayerStats.h"
#include "vehicles/BoostPlayer.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

class BoostTest : public VehicleScene {
protected:
    BoostTest() : VehicleScene("boost") {}

    // A floating player's car, mass 2, BoostForce 10: a step pushed by a zone's flag adds
    // 10 × 0.02 ÷ 2 = 0.1, and one pushed by the button's boost (ButtonBoostForce 20) 0.2. The
    // boost effect is an object with a particle effect on a child.
    BaseController& floatingPlayer(int aiActive = 0) {
        GameObject& effect = engine->CreateGameObject("BoostEffect");
        effect.SetActive(false);
        GameObject& flame = engine->CreateGameObject("Flame");
        flame.transform().SetParent(&effect.transform());
        flame.AddComponent<ParticleSystem>()->playOnAwake = false;
        return car({.mass = 2.0f, .solid = false, .aiActive = aiActive, .tune = [&effect](BaseController& c) {
                        c.BoostForce = 10.0f;
                        c.ButtonBoostForce = 20.0f;
                        c.boostParticles = {&effect};
                    }});
    }
    GameObject* effect() { return engine->FindIncludingInactive("BoostEffect"); }
    bool flamePlays() { return engine->FindIncludingInactive("BoostEffect/Flame")->GetComponent<ParticleSystem>()->isPlaying(); }

    // Runs the frames; returns in how many of them the boost pushed, each by `push`.
    int pushedSteps(BaseController& car, int frames, float push = 0.1f) {
        Rigidbody& body = *car.gameObject().GetComponent<Rigidbody>();
        int pushed = 0;
        for (int i = 0; i < frames; ++i) {
            float dv = stepVelocityChange(body).z;
            if (dv > 0.05f) {
                EXPECT_NEAR(dv, push, 1e-4f);
                ++pushed;
            }
        }
        return pushed;
    }
};

TEST_F(BoostTest, OneBoostPushesForTwoSecondsAndItsTimersEndBoostsForTwoMore) {
    BaseController& car = floatingPlayer();
    engine->frame();
    car.BoostActionButtonDown(1.0f);
    EXPECT_EQ(pushedSteps(car, 1, 0.2f), 1);
    EXPECT_TRUE(effect()->activeSelf());
    EXPECT_TRUE(flamePlays());
    EXPECT_EQ(pushedSteps(car, 99, 0.2f), 99);  // each starts a timer of its own
    EXPECT_FALSE(car.IsOnSpeedBoost());
    EXPECT_TRUE(flamePlays());                  // until the step that finds the boost over
    EXPECT_EQ(pushedSteps(car, 98), 0);
    EXPECT_FALSE(flamePlays());

    // The boost's last timer ends after the next step: a boost begun now lasts that one step.
    car.SetIsOnSpeedBoost(true);
    EXPECT_EQ(pushedSteps(car, 5), 1);
    EXPECT_FALSE(car.IsOnSpeedBoost());

    engine->runFrames(150);  // every timer has run out
    car.SetIsOnSpeedBoost(true);  // as a speed zone does: the zones' force, not the button's
    EXPECT_EQ(pushedSteps(car, 120), 100);
}

TEST_F(BoostTest, WithoutCooldownOrOnAnAIDrivenCarTheFlagDoesNothing) {
    for (int ai : {0, 1}) {
        BaseController& car = floatingPlayer(ai);
        if (ai == 0) car.hasCooldown = false;
        engine->frame();
        car.SetIsOnSpeedBoost(true);
        EXPECT_EQ(pushedSteps(car, 10), 0) << ai;
        EXPECT_TRUE(car.IsOnSpeedBoost()) << ai;  // no timer runs to clear it
        EXPECT_FALSE(effect()->activeSelf()) << ai;
        EXPECT_FALSE(flamePlays()) << ai;
        engine->Destroy(car.gameObject());
        engine->Destroy(*effect());  // with its flame
        engine->frame();
    }
}

class BoostGaugeTest : public VehicleScene {
protected:
    BoostGaugeTest() : VehicleScene("boost-gauge") {
        // Frames of 1/64 s make the refill steps of 1/4096 exact, so the gauge reaches 1 on time.
        engine->time().targetFrameRate = 64;
        engine->CreateGameObject("Profile").AddComponent<PlayerStats>();
        engine->frame();  // the profile writes its defaults: BoostTime 64
        GameObject& button = engine->createUnactivated("BoostButton", nullptr, false);
        slider = button.AddComponent<Slider>();
        slider->SetValueWithoutNotify(1.0f);
        boost = button.AddComponent<BoostPlayer>();
        boost->slider = slider;
        engine->activate(button);
        engine->frame();
    }
    Slider* slider;
    BoostPlayer* boost;
    std::vector<float> raised;
    Event<float>::Subscription listener =
        BoostPlayer::OnBoostClicked.Subscribe([this](float value) { raised.push_back(value); });
};

TEST_F(BoostGaugeTest, AFullGaugeBoostsOnceAndRefillsOverTheProfilesBoostTime) {
    EXPECT_EQ(boost->FillTime, 64.0f);
    EXPECT_FALSE(boost->refillSlider);  // the scene's value stands until the first boost

    boost->BoostBtn();
    boost->BoostBtn();  // same frame: the gauge is empty now
    EXPECT_EQ(raised, std::vector<float>{0.0f});
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(boost->refillSlider);

    engine->runSeconds(63);
    EXPECT_LT(slider->value(), 1.0f);
    boost->BoostBtn();
    EXPECT_EQ(raised.size(), 1u);

    engine->runSeconds(1);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_FALSE(boost->refillSlider);
    boost->BoostBtn();
    EXPECT_EQ(raised.size(), 2u);
}

// A boost time of 0 would boost all race long, and one below 0 empties a gauge that never fills.
TEST_F(BoostGaugeTest, AStoredBoostTimeOutOfRangeRefillsWithinTheBoundsAndSaysSo) {
    struct Case {
        float stored, used;
    };
    for (const Case& c : {Case{0.0f, 10.0f}, Case{-5.0f, 10.0f}, Case{std::nanf(""), 10.0f}, Case{1e9f, 600.0f},
                          Case{49.0f, 49.0f}}) {
        SCOPED_TRACE(c.stored);
        Log::clear();
        PlayerStats::Instance->SetBoostTime(c.stored);
        boost->Start();
        EXPECT_EQ(boost->FillTime, c.used);
        EXPECT_EQ(Log::contains(LogLevel::Error, "the profile's \"BoostTime\""), c.used != c.stored);
    }
    slider->SetValueWithoutNotify(1.0f);
    boost->BoostBtn();
    engine->runSeconds(50);  // the last one's 49 s
    EXPECT_EQ(slider->value(), 1.0f);
}

TEST_F(BoostGaugeTest, NobodyListeningMeansNoBoost) {
    listener.reset();
    boost->BoostBtn();
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_FALSE(boost->refillSlider);
}

TEST_F(BoostGaugeTest, TheButtonStartsTheBoostOfThePlayersCar) {
    listener.reset();
    BaseController& player = car({.solid = false, .aiActive = 0});
    boost->BoostBtn();
    EXPECT_TRUE(player.IsOnSpeedBoost());
}

}  // namespace
}  // namespace dirtline::test
