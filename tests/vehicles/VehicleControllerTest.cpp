// The controller base: what the input operations write, the automatic gas pedal, registering
// with the input mapping, and which cars listen to the boost button.
#include <functional>

#include <gtest/gtest.h>

#include "input/InputManager.h"
#include "vehicles/BoostPlayer.h"
#include "support/VehicleScene.h"

namespace dirtline::test {
namespace {

// Records what the controllers ask of the input mapping.
class SpyInputManager : public InputManager {
    DIRTLINE_COMPONENT(SpyInputManager)
public:
    // Holds one line per call in the order they came, such as "SetPlayer 0". Only the player
    // number is kept; which car was passed has to be read from players().
    std::vector<std::string> calls;
    // The call is noted first and then handed to the real mapping, so a test can check both the
    // sequence of calls and the players that end up registered.
    void SetPlayer(int id, IActorInput* player) override {
        calls.push_back("SetPlayer " + std::to_string(id));
        InputManager::SetPlayer(id, player);
    }
    void DisablePlayer(int id) override {
        calls.push_back("DisablePlayer " + std::to_string(id));
        InputManager::DisablePlayer(id);
    }
};

class VehicleControllerTest : public VehicleScene {
protected:
    // The object stays owned by the engine. The tests here call this before they create any car,
    // so the mapping is already in the scene when the cars wake.
    SpyInputManager& inputMapping() {
        GameObject& o = engine->CreateGameObject("InputManager");
        o.setTag("InputManager");
        return *o.AddComponent<SpyInputManager>();
    }
};

// Each operation runs on a car preset to steering 0.2 and gas 0.7, so an expected 0.2 or 0.7 in
// the table means that the operation leaves that axis alone.
TEST_F(VehicleControllerTest, EachInputOperationOverwritesTheLastValueUnclamped) {
    struct Case {
        const char* what;
        std::function<void(BaseController&)> ops;
        float steering, gas;
    };
    // The last write wins, with no memory of held buttons: left, right, left released ends at
    // steering 0 although right is still down. The joystick passes on only its x, so (0.4, -1)
    // keeps the gas at 0.7. Values beyond 1, such as 1.7 and -2.5, arrive unchanged.
    const Case cases[] = {
        {"left, right, left released", [](BaseController& c) { c.LeftPressed(); c.RightPressed(); c.LeftReleased(); }, 0, 0.7f},
        {"right", [](BaseController& c) { c.RightPressed(); }, 1, 0.7f},
        {"joystick (0.4, -1)", [](BaseController& c) { c.MobileJoystickPosition({0.4f, -1.0f}); }, 0.4f, 0.7f},
        {"horizontal 1.7", [](BaseController& c) { c.HorizontalPosition(1.7f); }, 1.7f, 0.7f},
        {"vertical -2.5", [](BaseController& c) { c.VerticalPosition(-2.5f); }, 0.2f, -2.5f},
        {"main action down", [](BaseController& c) { c.MainActionDown(); }, 0.2f, 1},
        {"alt action pressed, then up", [](BaseController& c) { c.AltActionPressed(); c.UpPressed(); }, 0.2f, 1},
        {"down, then main released", [](BaseController& c) { c.DownPressed(); c.MainActionReleased(); }, 0.2f, 0},
        {"alt down", [](BaseController& c) { c.AltActionDown(); }, 0.2f, -1},
        {"up released", [](BaseController& c) { c.UpReleased(); }, 0.2f, 0},
        {"down released", [](BaseController& c) { c.DownReleased(); }, 0.2f, 0},
        {"accelerate button", [](BaseController& c) { c.AccelButtonDown(); }, 0.2f, 1},
        {"respawn down and released", [](BaseController& c) { c.RespawnActionDown(); c.RespawnActionReleased(); }, 0.2f, 0.7f},
    };
    // The this-> is needed because the new variable hides the fixture's car() from its own
    // initialiser.
    BaseController& car = this->car({.solid = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One car serves all cases, so both amounts are put back before each. No operation in the
        // table writes 0.2 or 0.7 itself, which keeps "untouched" distinguishable from "written".
        car.SetCurrentSteeringAmount(0.2f);
        car.SetCurrentGasPedalAmount(0.7f);
        c.ops(car);
        EXPECT_FLOAT_EQ(car.CurrentSteeringAmount(), c.steering);
        EXPECT_FLOAT_EQ(car.CurrentGasPedalAmount(), c.gas);
        EXPECT_FALSE(car.IsPlaying());  // no input operation starts the race
    }
}

TEST_F(VehicleControllerTest, BoostPressAndRespawnInputOnTheBase) {
    BaseController& car = this->car({.solid = false});
    car.BoostActionButtonDown(0.3f);
    EXPECT_TRUE(car.IsOnSpeedBoost());
    // Cleared by hand so that the second press has to raise the flag itself.
    car.SetIsOnSpeedBoost(false);
    car.BoostActionButtonDown(0.0f);  // the gauge value plays no part
    EXPECT_TRUE(car.IsOnSpeedBoost());

    // The base has no respawn of its own.
    car.transform().setPosition({3, 4, 5});
    engine->frame();
    car.RespawnActionPressed();
    EXPECT_NEAR(glm::distance(car.transform().position(), glm::vec3(3, 4, 5)), 0.0f, 1e-5f);
}

TEST_F(VehicleControllerTest, AutoForwardHoldsThePedalOnlyOnACarItsAIDoesNotDrive) {
    auto autoForward = [](BaseController& c) { c.AutoForward = true; };
    // The three cars differ only in their AI: aiActive 0 gives a car an AI that is switched off,
    // Plain leaves the setting at its default, and Bot is driven by its AI.
    BaseController& player = car({.name = "Player", .solid = false, .aiActive = 0, .tune = autoForward});
    BaseController& plain = car({.name = "Plain", .solid = false, .tune = autoForward});
    BaseController& bot = car({.name = "Bot", .solid = false, .aiActive = 1, .tune = autoForward});
    for (BaseController* c : {&player, &plain}) {
        SCOPED_TRACE(c->gameObject().name());
        // With AutoForward the pedal follows whether the controls are enabled, not the axis: 0.5
        // gives 0 before EnableControls, -1 gives 1 after it, and DisableControls brings back 0.
        // Each input is chosen to differ from the expected result.
        c->VerticalPosition(0.5f);
        EXPECT_EQ(c->CurrentGasPedalAmount(), 0.0f);
        c->EnableControls(-1);
        c->VerticalPosition(-1.0f);
        EXPECT_EQ(c->CurrentGasPedalAmount(), 1.0f);
        c->DisableControls();
        EXPECT_EQ(c->CurrentGasPedalAmount(), 0.0f);
    }
    bot.EnableControls(-1);
    // AutoForward is set on the bot too, yet the axis value passes straight through, so an active
    // AI keeps full use of the pedal, reverse included.
    bot.VerticalPosition(-0.4f);
    EXPECT_FLOAT_EQ(bot.CurrentGasPedalAmount(), -0.4f);
}

TEST_F(VehicleControllerTest, EnablingWithAPlayerNumberRegistersTheCarAndDisablingRemovesIt) {
    SpyInputManager& mapping = inputMapping();
    BaseController& player = car({.name = "Player", .solid = false});
    BaseController& bot = car({.name = "Bot", .solid = false});

    // Non-zero amounts, so that the zeros checked below can only come from EnableControls.
    player.SetCurrentSteeringAmount(0.5f);
    player.SetCurrentGasPedalAmount(0.5f);
    player.EnableControls(0);
    bot.EnableControls(-1);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.CurrentSteeringAmount(), 0.0f);
    EXPECT_EQ(player.CurrentGasPedalAmount(), 0.0f);
    // Stops the test here if the car is not registered, since at(0) on the next line would throw.
    ASSERT_EQ(mapping.players().count(0), 1u);
    // The mapping stores players by their input interface, so the car's address is converted to
    // that type before the comparison.
    EXPECT_EQ(mapping.players().at(0), static_cast<IActorInput*>(&player));

    player.SetCurrentGasPedalAmount(1.0f);
    player.DisableControls();
    bot.DisableControls();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentGasPedalAmount(), 0.0f);
    EXPECT_EQ(player.controllerId(), 0);  // kept
    EXPECT_EQ(mapping.players().count(0), 0u);
    // The car enabled with −1 never touched the mapping.
    EXPECT_EQ(mapping.calls, (std::vector<std::string>{"SetPlayer 0", "DisablePlayer 0"}));
}

TEST_F(VehicleControllerTest, ACarDestroyedWhileRegisteredLeavesTheInputMapping) {
    SpyInputManager& mapping = inputMapping();
    BaseController& player = car({.solid = false});
    player.EnableControls(0);
    // The car is destroyed with its controls still enabled and DisableControls is not called, so
    // its own teardown has to take it out of the mapping. Otherwise the mapping would keep a
    // pointer to a dead car.
    engine->Destroy(player.gameObject());
    engine->frame();
    EXPECT_TRUE(mapping.players().empty());
}

TEST_F(VehicleControllerTest, OnlyTheEnabledPlayersCarListensToTheBoostButton) {
    BaseController& player = car({.name = "Player", .solid = false, .aiActive = 0});
    BaseController& bot = car({.name = "Bot", .solid = false, .aiActive = 1});
    BaseController& plain = car({.name = "Plain", .solid = false});
    // The events are static and outlive each test's engine, so a count of exactly 1 also relies on
    // earlier cars having unsubscribed.
    EXPECT_EQ(BoostPlayer::OnBoostClicked.subscriberCount(), 1u);
    EXPECT_EQ(BoostPlayer::OnAccelerateClicked.subscriberCount(), 1u);

    BoostPlayer::OnBoostClicked.Invoke(0.0f);
    BoostPlayer::OnAccelerateClicked.Invoke();
    EXPECT_TRUE(player.IsOnSpeedBoost());
    EXPECT_EQ(player.CurrentGasPedalAmount(), 1.0f);
    EXPECT_FALSE(bot.IsOnSpeedBoost());
    EXPECT_FALSE(plain.IsOnSpeedBoost());

    // Listening follows the enabled state of the component. Switching it back on must give one
    // subscription again, not two.
    player.setEnabled(false);
    EXPECT_TRUE(BoostPlayer::OnBoostClicked.empty());
    player.setEnabled(true);
    EXPECT_EQ(BoostPlayer::OnBoostClicked.subscriberCount(), 1u);

    // The race set-up may switch a car to its AI after it woke; it must still leave the lists.
    player.gameObject().GetComponent<VehicleAI>()->Active = true;
    // Unsubscribing must not depend on the AI being off at this moment, or the static lists would
    // go on holding a callback into a destroyed car.
    engine->Destroy(player.gameObject());
    engine->frame();
    EXPECT_TRUE(BoostPlayer::OnBoostClicked.empty());
    EXPECT_TRUE(BoostPlayer::OnAccelerateClicked.empty());
}

}  // namespace
}  // namespace dirtline::test
