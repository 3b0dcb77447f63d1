// The input mapping: its registry of cars, the forwarding of every operation, the forward lock
// and the desktop polling, through the real frame loop.
#include <functional>

#include <gtest/gtest.h>

#include "support/InputTestScene.h"

namespace dirtline::test {
namespace {

using Calls = std::vector<std::string>;
using InputManagerTest = InputTestScene;

// Each row is tried up to three ways: addressed to a given car, without a player while number 0 is
// empty, and again once number 0 is filled. The middle step shows that a parameterless call is
// dropped rather than passed to player 1.
TEST_F(InputManagerTest, ForwardsEachOperationToTheCarAndParameterlessOnesOnlyToPlayerZero) {
    struct Case {
        const char* what;
        std::function<void(InputManager&, IActorInput*)> withPlayer;
        std::function<void(InputManager&)> parameterless;  // empty: there is none
        const char* expected;
    };
    using M = InputManager;
    // The respawn operations exist only with a player and the joystick only without one. A nullptr
    // leaves the std::function empty, and the loop skips that half of the row.
    const Case cases[] = {
        {"main down", [](M& m, IActorInput* p) { m.MainActionButtonDown(p); }, [](M& m) { m.MainActionButtonDown(); }, "MainActionDown"},
        {"main released", [](M& m, IActorInput* p) { m.MainActionButtonReleased(p); }, [](M& m) { m.MainActionButtonReleased(); }, "MainActionReleased"},
        {"main pressed", [](M& m, IActorInput* p) { m.MainActionButtonPressed(p); }, [](M& m) { m.MainActionButtonPressed(); }, "MainActionPressed"},
        {"alt down", [](M& m, IActorInput* p) { m.AltActionButtonDown(p); }, [](M& m) { m.AltActionButtonDown(); }, "AltActionDown"},
        {"alt released", [](M& m, IActorInput* p) { m.AltActionButtonReleased(p); }, [](M& m) { m.AltActionButtonReleased(); }, "AltActionReleased"},
        {"alt pressed", [](M& m, IActorInput* p) { m.AltActionButtonPressed(p); }, [](M& m) { m.AltActionButtonPressed(); }, "AltActionPressed"},
        {"respawn pressed", [](M& m, IActorInput* p) { m.RespawnActionButtonPressed(p); }, nullptr, "RespawnActionPressed"},
        {"respawn down", [](M& m, IActorInput* p) { m.RespawnActionButtonDown(p); }, nullptr, "RespawnActionDown"},
        {"respawn released", [](M& m, IActorInput* p) { m.RespawnActionButtonReleased(p); }, nullptr, "RespawnActionReleased"},
        {"left pressed", [](M& m, IActorInput* p) { m.LeftButtonPressed(p); }, [](M& m) { m.LeftButtonPressed(); }, "LeftPressed"},
        {"left released", [](M& m, IActorInput* p) { m.LeftButtonReleased(p); }, [](M& m) { m.LeftButtonReleased(); }, "LeftReleased"},
        {"right pressed", [](M& m, IActorInput* p) { m.RightButtonPressed(p); }, [](M& m) { m.RightButtonPressed(); }, "RightPressed"},
        {"right released", [](M& m, IActorInput* p) { m.RightButtonReleased(p); }, [](M& m) { m.RightButtonReleased(); }, "RightReleased"},
        {"up", [](M& m, IActorInput* p) { m.UpButtonPressed(p); }, [](M& m) { m.UpButtonPressed(); }, "UpPressed"},
        {"down", [](M& m, IActorInput* p) { m.DownButtonPressed(p); }, [](M& m) { m.DownButtonPressed(); }, "DownPressed"},
        {"horizontal", [](M& m, IActorInput* p) { m.HorizontalPosition(p, 0.25f); }, [](M& m) { m.HorizontalPosition(0.25f); }, "HorizontalPosition(0.25)"},
        {"vertical", [](M& m, IActorInput* p) { m.VerticalPosition(p, -1.0f); }, [](M& m) { m.VerticalPosition(-1.0f); }, "VerticalPosition(-1)"},
        {"joystick", nullptr, [](M& m) { m.MobileJoystickPosition({0.4f, -1.0f}); }, "MobileJoystickPosition(0.4,-1)"},
    };
    FakeCar other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes out the car that the previous row registered as player 0. In the first row there
        // is none, and the call does nothing.
        mapping->DisablePlayer(0);
        mapping->SetPlayer(1, &other);
        if (c.withPlayer) {
            c.withPlayer(*mapping, &other);
            // Taking the calls also empties the record, so each check sees just what has arrived
            // since the one before.
            EXPECT_EQ(other.take(), Calls{c.expected});
        }
        if (!c.parameterless) continue;
        c.parameterless(*mapping);
        EXPECT_TRUE(other.take().empty()) << "player 1 is not player 0";
        mapping->SetPlayer(0, &car);
        c.parameterless(*mapping);
        EXPECT_EQ(car.take(), Calls{c.expected});
        EXPECT_TRUE(other.take().empty());
    }
}

TEST_F(InputManagerTest, TheParameterlessOperationsAreThereForSceneEventsAndMessages) {
    mapping->SetPlayer(0, &car);
    // SendMessage returns whether an operation of that name received the message. An operation
    // that needs a player can't be reached this way and counts as absent.
    EXPECT_TRUE(mappingObject->SendMessage("MainActionButtonDown"));
    EXPECT_TRUE(mappingObject->SendMessage("DownButtonPressed"));
    EXPECT_FALSE(mappingObject->SendMessage("MainActionButtonUp")) << "no such operation";
    EXPECT_FALSE(mappingObject->SendMessage("RespawnActionButtonPressed")) << "takes a player";
    // A scene event carries its argument inside the call, so the number set here is what reaches
    // VerticalPosition.
    PersistentCall call = toMapping("VerticalPosition");
    call.floatArgument = 0.5f;
    invokePersistentCall(call);
    EXPECT_EQ(car.take(), (Calls{"MainActionDown", "DownPressed", "VerticalPosition(0.5)"}));
}

TEST_F(InputManagerTest, TheForwardLockHoldsBackOnlyTheHeldMainAction) {
    mapping->SetPlayer(0, &car);
    // The lock stops both forms of the held operation, with and without a player.
    mapping->canPressButton = false;
    mapping->MainActionButtonPressed();
    mapping->MainActionButtonPressed(&car);
    EXPECT_TRUE(car.take().empty());

    // Through the desktop keys: a fresh press still goes down and up.
    input.setKey("up", true);
    engine.frame();
    // The key is down and held in this frame, but the lock lets through just the press itself.
    EXPECT_EQ(car.takeActions(), Calls{"MainActionDown"});
    engine.frame();
    EXPECT_TRUE(car.takeActions().empty());
    mapping->canPressButton = true;
    engine.frame();
    // The key was never released, so lifting the lock resumes the held calls without a second
    // MainActionDown.
    EXPECT_EQ(car.takeActions(), Calls{"MainActionPressed"});
    input.setKey("up", false);
    engine.frame();
    EXPECT_EQ(car.takeActions(), Calls{"MainActionReleased"});
}

TEST_F(InputManagerTest, TheRegistryReplacesByNumberAndIgnoresAbsentNumbers) {
    FakeCar first;
    mapping->SetPlayer(0, &first);
    // Registering number 0 again replaces the first car, which must then receive nothing from the
    // poll.
    mapping->SetPlayer(0, &car);
    // Number 3 was never registered; disabling it leaves the registry as it is.
    mapping->DisablePlayer(3);
    ASSERT_EQ(mapping->players().size(), 1u);
    EXPECT_EQ(mapping->players().at(0), &car);
    engine.frame();
    EXPECT_TRUE(first.take().empty());
    EXPECT_FALSE(car.take().empty());

    mapping->DisablePlayer(0);
    engine.frame();
    EXPECT_TRUE(car.take().empty()) << "no polling with an empty registry";
}

TEST_F(InputManagerTest, PlayerZeroReadsThePlayer1NamesAndTheAxesOverwriteEveryFrame) {
    mapping->SetPlayer(0, &car);
    engine.frame();
    EXPECT_EQ(car.take(), (Calls{"HorizontalPosition(0)", "VerticalPosition(0)"})) << "at rest, too";

    // Steering the car from elsewhere lasts only until the next poll.
    mapping->LeftButtonPressed();
    engine.frame();
    // The record keeps the order of the calls: the direct steering comes first, then the poll
    // sends both axes and sets the steering back to 0.
    EXPECT_EQ(car.take(), (Calls{"LeftPressed", "HorizontalPosition(0)", "VerticalPosition(0)"}));

    input.setKey("left", true);
    input.setKey("up", true);
    input.setKey("r", true);
    // The trigger value is stretched past its dead zone: 0.55 arrives as 0.5, which for a linear
    // stretch means a dead zone of 0.1, since 0.45 / 0.9 = 0.5.
    input.setGamepadAxis("righttrigger", 0.55f);
    engine.frame();
    // Within one poll the axes come first, then the main action, then respawn. In the frame of a
    // press, the held call comes before the down call.
    EXPECT_EQ(car.take(), (Calls{"HorizontalPosition(-1)", "VerticalPosition(0.5)", "MainActionPressed", "MainActionDown",
                                 "RespawnActionPressed", "RespawnActionDown"}));
    input.setKey("up", false);
    input.setKey("down", true);
    engine.frame();
    // Left, R and the trigger are still held from the frame before, so respawn sends its held call
    // without another down. The main action's release is sent before the alternative action's
    // press.
    EXPECT_EQ(car.take(), (Calls{"HorizontalPosition(-1)", "VerticalPosition(0.5)", "MainActionReleased", "AltActionPressed",
                                 "AltActionDown", "RespawnActionPressed"}));
}

TEST_F(InputManagerTest, PlayerOneReadsPlayer2NamesWhichTheSettingsLack) {
    // Player numbers start at 0 while the names start at 1, so number 1 reads "Player2Horizontal".
    // That name is undefined and reading it throws. The horizontal axis is the first thing read,
    // so the car receives no call at all; the frame loop logs the error and goes on.
    mapping->SetPlayer(1, &car);
    engine.frame();
    EXPECT_TRUE(car.take().empty());
    EXPECT_TRUE(Log::contains(LogLevel::Error, "\"Player2Horizontal\""));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "InputManager")) << "the frame loop names the object";
}

TEST_F(InputManagerTest, TheInstanceIsTheLatestMappingUntilItIsDestroyed) {
    EXPECT_EQ(InputManager::instance(), mapping);
    InputManager* later = engine.CreateGameObject("Later").AddComponent<InputManager>();
    EXPECT_EQ(InputManager::instance(), later);
    // Destruction takes effect with the next frame, hence the frame before each check. Destroying
    // an older mapping must not clear the instance, which by now is the later one.
    engine.Destroy(*mappingObject);  // not the instance: leaves it alone
    engine.frame();
    EXPECT_EQ(InputManager::instance(), later);
    engine.Destroy(later->gameObject());
    engine.frame();
    // With the current instance gone there is no mapping left, and instance() returns null.
    EXPECT_EQ(InputManager::instance(), nullptr);
}

}  // namespace
}  // namespace dirtline::test
