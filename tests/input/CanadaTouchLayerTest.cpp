// The Canada race screen's touch layer drives the player's car through the input mapping.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "platform/ui/Button.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {
namespace {

class CanadaTouchLayer : public GameFixture {
protected:
    CanadaTouchLayer() : GameFixture("canada-touch") {}

    // Gives the widget's centre on the screen, or (-1, -1) when it is missing or has no centre.
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns one.
    glm::vec2 centre(const std::string& path) {
        GameObject* widget = engine->Find(path);
        EXPECT_NE(widget, nullptr) << path;
        return widget ? engine->system<UiSystem>()->screenCenter(*widget).value_or(glm::vec2(-1)) : glm::vec2(-1);
    }
};

TEST_F(CanadaTouchLayer, TouchButtonsSteerAndDriveThePlayersCar) {
    store().Save(std::string_view("Ann"), "Name");
    boot();
    engine->scenes().LoadScene("Canada");
    engine->frame();
    ASSERT_EQ(engine->scenes().activeSceneName(), "Canada");
    SolidController* car = nullptr;
    // Runs until the car reports that it is playing, for at most 310 frames. The player is looked
    // up again in each frame, so the test does not depend on when the car appears.
    for (int i = 0; i < 31 * 10 && !(car && car->IsPlaying()); ++i) {
        engine->frame();
        if (GameObject* player = engine->FindWithTag("Player")) car = player->GetComponent<SolidController>();
    }
    ASSERT_TRUE(car && car->IsPlaying()) << "the race did not start";

    UiSystem& ui = *engine->system<UiSystem>();
    // Two pointer ids act as two fingers, so gas and steering are held at the same time.
    ui.queuePointerDown(0, centre("Canvas/TouchLayer/Accelerate"));
    ui.queuePointerDown(1, centre("Canvas/TouchLayer/Left"));
    engine->runFrames(3);
    EXPECT_EQ(car->CurrentGasPedalAmount(), 1.0f);
    EXPECT_EQ(car->CurrentSteeringAmount(), -1.0f);
    ui.queuePointerUp(0, centre("Canvas/TouchLayer/Accelerate"));
    ui.queuePointerUp(1, centre("Canvas/TouchLayer/Left"));
    engine->runFrames(2);
    EXPECT_EQ(car->CurrentGasPedalAmount(), 0.0f);
    EXPECT_EQ(car->CurrentSteeringAmount(), 0.0f);
    // Every log entry fails the test, whatever its level, and its text is shown.
    for (const LogEntry& e : Log::entries()) ADD_FAILURE() << e.text;
}

// Every track scene shares the race screen, so its retry button names no track: it reloads the
// scene it is in.
TEST_F(CanadaTouchLayer, TheSharedRetryButtonReloadsTheRaceItIsIn) {
    store().Save(std::string_view("Ann"), "Name");
    boot();
    engine->scenes().LoadScene("Japan");
    engine->runFrames(2);
    ASSERT_EQ(engine->scenes().activeSceneName(), "Japan");
    // The lookup includes inactive objects, so the button is found even while the end panel is
    // hidden.
    GameObject* retry = engine->FindIncludingInactive("Canvas/EndGamePanel/RetryButton");
    ASSERT_NE(retry, nullptr);
    retry->GetComponent<Button>()->onClick.Invoke();
    // Read without running another frame, while the requested load is still pending.
    EXPECT_EQ(engine->scenes().pendingLoad(), "Japan");
}

}  // namespace
}  // namespace dirtline::test
