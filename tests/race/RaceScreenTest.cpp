// The shipped race screen as a player meets it on a real track: the boost from GO, the pause
// panel, the HUD's place, lap times and wrong-way hint, and the results with their table.
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "frontend/Autopilot.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStats.h"
#include "race/BoostButtonLook.h"
#include "race/RaceHud.h"
#include "race/RaceManager.h"
#include "race/RacePause.h"
#include "race/RaceResults.h"
#include "race/ResultsTable.h"
#include "race/VehicleInformation.h"
#include "vehicles/BaseController.h"
#include "vehicles/BoostPlayer.h"
#include "vehicles/SoundManager.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;

// Every file of the save folder with its bytes.
std::map<std::string, std::string> storeFiles(const fs::path& folder) {
    // Keyed by file name, so the order in which the folder is listed does not matter. Comparing
    // two such maps with == tells of a file added, removed or changed by a single byte.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Opened as binary so that no platform translates line ends and the bytes compare as they
        // lie on disk.
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// What a finished race leaves to compare two runs by.
struct Outcome {
    // The three vectors run in parallel: index i of each belongs to the car that came in place i +
    // 1.
    std::vector<std::string> order;
    // A car without a finished lap stands here as -1, which no real time can be.
    std::vector<float> finishTimes;
    std::vector<std::optional<float>> bestLaps;
    // Compares member by member and the floats exactly, without a tolerance: two runs are equal
    // only when they repeat to the last bit.
    bool operator==(const Outcome&) const = default;
};

// A test calls enter(), then untilGo(), then drives or presses keys. race(), player() and object()
// look their target up again at each call, so they follow a scene reload, whereas a reference kept
// by a test is good only until the next one.
class RaceScreen : public GameFixture {
protected:
    RaceScreen() : GameFixture("race-screen") {}

    // A fresh profile named `name`, booted into `track` and run until the cars are on the grid.
    void enter(const std::string& track = "Canada", const std::string& name = "Ann", std::uint64_t seed = 7) {
        // Wiping the folder lets one test call enter() twice and start both times from the same
        // empty profile.
        fs::remove_all(saveFolder);
        fs::create_directories(saveFolder);
        store().Save(std::string_view(name), "Name");
        // Seeded before the boot, so that every random draw of the boot, the set-up and the race
        // repeats when the same seed is given again.
        Random::seed(seed);
        boot();
        // Taken after the boot and before the track loads: files the boot writes itself are part
        // of the snapshot, and a later difference comes from the race.
        before = storeFiles(saveFolder);
        engine->scenes().LoadScene(track);
        engine->runFrames(2);
        // ASSERT macros return from this helper alone, which is why it has to be void. The test
        // that called it runs on after a failure here.
        ASSERT_EQ(engine->scenes().activeSceneName(), track);
        ASSERT_NE(race().PlayerCar(), nullptr);
    }
    void untilGo() {
        // Gives up after 310 frames, ten seconds at 31 frames a second, so a countdown that never
        // ends fails the test instead of hanging it.
        for (int i = 0; i < 31 * 10 && !player().IsPlaying(); ++i) engine->frame();
        ASSERT_TRUE(player().IsPlaying()) << "the race did not start";
    }
    RaceManager& race() { return *engine->FindObjectOfType<RaceManager>(); }
    // Needs a race scene with a player's car in it; enter() checks for that car before it hands
    // over to the test.
    BaseController& player() { return *race().PlayerCar(); }
    Input& input() { return *engine->system<Input>(); }
    GameObject& object(const std::string& path) {
        // Inactive objects are found as well, so a test can ask whether a hidden panel is shown. A
        // wrong path throws with its name, which fails the test at once instead of dereferencing
        // null.
        GameObject* o = engine->FindIncludingInactive(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // Runs two frames: one that sees the key down and one that sees it up again. Without the
    // second, the next press of the same key would look like one long hold.
    void press(const std::string& key) {
        input().setKey(key, true);
        engine->frame();
        input().setKey(key, false);
        engine->frame();
    }
    // Drives the player's car with the autopilot until the results show; `pauseAt` frames after
    // GO the race is paused with the pause key for `pauseFrames` frames.
    Outcome driveToResults(int pauseAt = -1, int pauseFrames = 0) {
        Autopilot pilot(*engine);
        // At most 9300 frames, five minutes at 31 frames a second. The default pauseAt of -1 never
        // equals a frame number, so a plain call does not pause.
        for (int frame = 0; frame < 31 * 300 && !object("Canvas/EndGamePanel").activeSelf(); ++frame) {
            if (frame == pauseAt) {
                // The pausing frame is still steered like any other. With pauseAt 400, frame 400
                // gets its one step and one engine frame, the paused frames get no step, and the
                // loop goes on at 401. The pilot thus steps as often as in a race without a pause.
                input().setKey("escape", true);
                pilot.step();
                engine->frame();  // the key is read here; the frames after it are paused
                input().setKey("escape", false);
                for (int i = 0; i < pauseFrames; ++i) engine->frame();
                EXPECT_TRUE(object("Canvas/PausePanel").activeSelf());
                input().setKey("escape", true);
                engine->frame();  // read while paused: the race goes on from the next frame
                input().setKey("escape", false);
                // Frame 400 has already been driven above; falling through would steer and run it
                // a second time.
                continue;
            }
            pilot.step();
            engine->frame();
            // A final rank above 0 means the car has finished. The flag is overwritten on each
            // such frame, so it ends with the state of the last frame before the results, and it
            // stays false if the results come up in the very frame the player finishes.
            if (player().FinalRank() > 0 && !object("Canvas/EndGamePanel").activeSelf()) {
                // Finished while others race: the banner with the place, until the results.
                finishedBannerShown = object("Canvas/FinishedBanner").activeSelf() &&
                                      object("Canvas/FinishedBanner/Place").GetComponent<Text>()->text ==
                                          "FINISHED " + RaceHud::Ordinal(player().FinalRank());
            }
        }
        EXPECT_FALSE(object("Canvas/FinishedBanner").activeSelf()) << "the results replace the banner";
        Outcome out;
        for (BaseController* car : race().finalRanking()) {
            out.order.push_back(car->gameObject().name());
            out.finishTimes.push_back(car->lastLapEndSeconds().value_or(-1.0f));
            out.bestLaps.push_back(car->bestLapSeconds());
        }
        return out;
    }

    // The save folder as enter() found it after the boot; tests compare it with the folder after
    // leaving a race.
    std::map<std::string, std::string> before;
    bool finishedBannerShown = false;
};

TEST_F(RaceScreen, BoostFromGoOnlyForThePlayersCarAndRefilledInTheBoostTime) {
    enter();
    // Subscribed when the cars woke on the grid: the player's car alone of the eight.
    EXPECT_EQ(BoostPlayer::OnBoostClicked.subscriberCount(), 1u);
    untilGo();
    Slider& gauge = *object("Canvas/Boost/Gauge").GetComponent<Slider>();
    EXPECT_EQ(gauge.value(), 1.0f) << "the gauge starts full";
    press("space");
    EXPECT_TRUE(player().IsOnSpeedBoost());
    EXPECT_EQ(player().boostsUsed(), 1);
    // The press must reach one car only, so the count of the others has to stay at 0.
    for (const auto& [position, car] : race().Players()) {
        if (car != &player()) {
            EXPECT_EQ(car->boostsUsed(), 0) << car->gameObject().name();
        }
    }

    // The profile's default boost time is 64 s: still refilling after 63, full after 64.
    const float boostTime = PlayerStats::Instance->BoostTime();
    // Runs 63 of the 64 seconds. The few frames spent in press() add only fractions of a second,
    // so the gauge is still short of full when the next press comes.
    engine->runSeconds(boostTime - 1.0);
    EXPECT_LT(gauge.value(), 1.0f);
    press("space");
    EXPECT_EQ(player().boostsUsed(), 1) << "a press on a gauge that is not full does nothing";
    // 63 + 1.1 seconds is 64.1, just past the refill time. That the gauge is full here also shows
    // that the refused press did not start the refill again.
    engine->runSeconds(1.1);
    EXPECT_EQ(gauge.value(), 1.0f);
    // Counts only because the gauge was just seen full; the total goes from 1 to 2.
    input().setGamepadButton("x", true);
    engine->frame();
    EXPECT_EQ(player().boostsUsed(), 2) << "the gamepad's boost button";
}

TEST_F(RaceScreen, ATouchOnTheBoostButtonRightAfterGoBoosts) {
    enter();
    untilGo();
    // No waiting is needed first, as the gauge is full at GO. The click goes through the button on
    // the canvas, not through the key that the test above presses.
    click("Canvas/Boost");
    EXPECT_TRUE(player().IsOnSpeedBoost());
    EXPECT_EQ(player().boostsUsed(), 1);
}

// The button is the gauge: bright with a halo when full, dimmed and filling after a boost, and an
// early tap says "not yet" aloud and on the button without boosting.
TEST_F(RaceScreen, TheBoostButtonShowsItsGaugeAndSaysNotYetOnAnEarlyTap) {
    enter();
    untilGo();
    auto sounding = [&](const std::string& clip) {
        for (GameObject* o : engine->rootObjects())
            if (auto* source = o->GetComponent<AudioSource>(); source && o->name() == "TempAudio" && source->clip == clip &&
                                                               source->isPlaying())
                return true;
        return false;
    };
    const BoostButtonLook& look = *object("Canvas/Boost").GetComponent<BoostButtonLook>();
    const Image& face = *object("Canvas/Boost").GetComponent<Image>();
    auto label = [&] { return object("Canvas/Boost/Label").GetComponent<Text>()->text; };
    EXPECT_EQ(face.color, look.ReadyColor);
    EXPECT_TRUE(object("Canvas/Boost/Halo").activeSelf());
    EXPECT_FALSE(object("Canvas/Boost/Fill").activeSelf());

    click("Canvas/Boost");
    EXPECT_EQ(player().boostsUsed(), 1);
    EXPECT_TRUE(sounding("boost"));
    engine->runSeconds(10);
    const Image& fill = *object("Canvas/Boost/Fill").GetComponent<Image>();
    EXPECT_EQ(face.color, look.RefillColor);
    EXPECT_FALSE(object("Canvas/Boost/Halo").activeSelf());
    ASSERT_TRUE(fill.gameObject().activeSelf());
    EXPECT_NEAR(fill.fillAmount(), 10.0f / PlayerStats::Instance->BoostTime(), 0.01f);

    click("Canvas/Boost");
    EXPECT_EQ(player().boostsUsed(), 1);
    EXPECT_TRUE(sounding("denied"));
    EXPECT_EQ(label(), "NOT YET");
    EXPECT_NE(face.color, look.RefillColor);  // flashed
    engine->runSeconds(look.DeniedSeconds + 0.1);
    EXPECT_EQ(label(), "BOOST");
    EXPECT_EQ(face.color, look.RefillColor);
}

TEST_F(RaceScreen, APausedRaceEndsExactlyAsTheSameRaceWithoutAPause) {
    enter();
    untilGo();
    const Outcome plain = driveToResults();
    // Two empty outcomes would compare equal, so the plain race must first be shown to have ranked
    // all eight cars.
    ASSERT_EQ(plain.order.size(), 8u);
    // The same track, name and seed on a wiped folder, so the pause is the only difference between
    // the two races.
    enter();
    untilGo();
    // Pauses 400 frames after GO, about 13 seconds into the race, and keeps it paused for 250
    // frames.
    const Outcome paused = driveToResults(400, 250);
    EXPECT_TRUE(plain == paused);
    // Already covered by the line above, which can only say true or false; these two print the
    // values that differ.
    EXPECT_EQ(plain.order, paused.order);
    EXPECT_EQ(plain.finishTimes, paused.finishTimes);
}

TEST_F(RaceScreen, PauseStopsGameTimeAndQuitLeavesTheStoreAsItWas) {
    enter();
    untilGo();
    // The key is not released again, so the standstill below is checked with an input still held
    // down.
    input().setKey("up", true);
    engine->runSeconds(2);
    press("escape");
    ASSERT_TRUE(object("Canvas/PausePanel").activeSelf());
    EXPECT_EQ(object("Canvas/PausePanel/Title").GetComponent<Text>()->text, "PAUSED");
    // press() has run one frame beyond the one that read the key, so these three values are taken
    // inside the pause and not on its edge.
    const double time = engine->time().time;
    const glm::vec3 at = player().transform().position();
    const float lap = player().currentLapSeconds();
    engine->runFrames(90);
    // Compared exactly: over 90 frames the clock, the car and its lap time may not creep on by
    // even a rounding step.
    EXPECT_EQ(engine->time().time, time);
    EXPECT_EQ(player().transform().position(), at);
    EXPECT_EQ(player().currentLapSeconds(), lap);
    // The cars' sounds are held where they were; the music plays on, ducked.
    Audio& audio = *engine->system<Audio>();
    AudioSource* music = engine->FindObjectOfType<SoundManager>()->backgroundMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(audio.voiceState(*music).held);
    EXPECT_FLOAT_EQ(music->volume, engine->FindObjectOfType<SoundManager>()->MusicVolume * 0.3f);
    int held = 0;
    for (AudioSource* source : audio.sources())
        if (source != music) held += audio.voiceState(*source).held ? 1 : 0;
    // Asks for one held voice at least, not for a number, so the track may gain or lose sound
    // sources without breaking the test.
    EXPECT_GT(held, 0) << "the engines' sounds";

    click("Canvas/PausePanel/QuitButton");
    engine->runFrames(2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Menu_Choose_Race_Rookie");
    // Leaving has to lift the pause as well. Game time stands still while it is set, as checked
    // above, and the menu would open frozen.
    EXPECT_FALSE(engine->time().paused);
    EXPECT_EQ(storeFiles(saveFolder), before) << "a race left from the pause stores nothing";
}

TEST_F(RaceScreen, ResumeGoesOnRestartReloadsAndLosingTheFocusPauses) {
    enter();
    untilGo();
    // The event is raised by hand in place of a real loss of focus; the frame after it gives the
    // pause time to show.
    engine->OnFocusLost.Invoke();
    engine->frame();
    EXPECT_TRUE(object("Canvas/PausePanel").activeSelf()) << "a phone sent to the background pauses";
    // Read while paused, so any later value proves that the clock runs again after the resume.
    const double time = engine->time().time;
    click("Canvas/PausePanel/ResumeButton");
    engine->runFrames(3);
    EXPECT_FALSE(object("Canvas/PausePanel").activeSelf());
    EXPECT_GT(engine->time().time, time);

    click("Canvas/PauseButton");
    ASSERT_TRUE(object("Canvas/PausePanel").activeSelf());
    // The scene is called Canada before and after a restart, so its name cannot show a reload. The
    // count of loads can: it must go up by exactly one.
    const std::uint64_t loads = engine->scenes().loadCount();
    click("Canvas/PausePanel/RestartButton");
    engine->frame();
    EXPECT_EQ(engine->scenes().loadCount(), loads + 1);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Canada");
    EXPECT_FALSE(engine->time().paused);
    EXPECT_EQ(storeFiles(saveFolder), before);
}

// The formatting functions are static and need no engine, hence a plain TEST without the fixture.
TEST(RaceHudText, TimesAndPlaces) {
    EXPECT_EQ(RaceHud::FormatTime(0.0f), "0:00.00");
    EXPECT_EQ(RaceHud::FormatTime(65.374f), "1:05.37");
    // Rounding to hundredths comes before the split into minutes: 59.999 becomes 60.00 and carries
    // over to 1:00.00, not 0:60.00. A negative time, on the next line, shows as zero.
    EXPECT_EQ(RaceHud::FormatTime(59.999f), "1:00.00");
    EXPECT_EQ(RaceHud::FormatTime(-1.0f), "0:00.00");
    // 11, 12 and 13 take "th" in spite of their last digit, while 21 and 22 follow it again.
    const std::pair<int, const char*> places[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
                                                  {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}};
    for (const auto& [place, text] : places) EXPECT_EQ(RaceHud::Ordinal(place), text);
}

TEST_F(RaceScreen, TheHudShowsThePlaceAndTheWrongWayHintAfterTwoSecondsAway) {
    // France: the player's slot in the last row lies 2 further from the first checkpoint than the
    // other car's (on Canada the two are level to a few hundredths), and nothing that pushes a car
    // lies on the road behind the grid, where the player is driven away.
    enter("France");
    untilGo();
    engine->frame();
    const std::string place = object("Canvas/PositionPanel/Value").GetComponent<Text>()->text;
    EXPECT_EQ(place, "8/8") << "the player starts behind the opponents";
    RaceHud& hud = *object("Canvas").GetComponent<RaceHud>();
    Rigidbody& body = *player().gameObject().GetComponent<Rigidbody>();
    // Pushed straight away from the next checkpoint at 15 units a second.
    auto driveAway = [&](double seconds) {
        for (double t = 0; t < seconds; t += engine->time().frameDeltaTime) {
            const glm::vec3 next = race().Checkpoints.at(static_cast<std::size_t>(player().currentWaypoint()))->transform().position();
            glm::vec3 away = player().transform().position() - next;
            away.y = 0.0f;
            body.setVelocity(glm::normalize(away) * 15.0f);
            engine->frame();
        }
    };
    driveAway(1.5);
    EXPECT_FALSE(object("Canvas/WrongWay").activeSelf());
    driveAway(1.0);
    EXPECT_TRUE(object("Canvas/WrongWay").activeSelf());
    EXPECT_TRUE(hud.wrongWayShown());
    body.setVelocity(glm::vec3(0.0f));
    engine->runFrames(5);
    EXPECT_FALSE(object("Canvas/WrongWay").activeSelf()) << "a car at rest goes no wrong way";
}

TEST_F(RaceScreen, TheResultsShowATableOverATouchLayerThatTakesNoTouches) {
    enter();
    untilGo();
    driveToResults();
    ASSERT_TRUE(object("Canvas/EndGamePanel").activeSelf());

    // The touch layer: transparent and out of the hit test; the driving widgets gone.
    CanvasGroup& touch = *object("Canvas/TouchLayer").GetComponent<CanvasGroup>();
    EXPECT_EQ(touch.alpha, 0.0f);
    EXPECT_FALSE(touch.blocksRaycasts);
    UiSystem& ui = *engine->system<UiSystem>();
    const glm::vec2 gas = ui.screenCenter(object("Canvas/TouchLayer/Accelerate")).value();
    GameObject* hit = ui.raycast(gas);
    EXPECT_TRUE(!hit || !hit->transform().IsChildOf(object("Canvas/TouchLayer").transform()))
        << "the GAS button still takes touches";
    for (const char* hidden : {"Canvas/LapPanel", "Canvas/Boost", "Canvas/CameraButton", "Canvas/RespawnButton",
                               "Canvas/PauseButton", "Canvas/PositionPanel"})
        EXPECT_FALSE(object(hidden).activeInHierarchy()) << hidden;

    // The table: every car in the final order, the points of the table, the player highlighted.
    const ResultsTable& table = *object("Canvas/EndGamePanel/Table").GetComponent<ResultsTable>();
    const std::vector<BaseController*>& ranking = race().finalRanking();
    ASSERT_EQ(ranking.size(), 8u);
    const int points[] = {12, 10, 8, 5, 4, 3, 2, 1};
    int playerPlace = 0;
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        const std::string row = "Canvas/EndGamePanel/Table/Row" + std::to_string(i);
        const std::string driver = object(row + "/Driver").GetComponent<Text>()->text;
        EXPECT_EQ(driver, ranking[i]->gameObject().name());
        EXPECT_EQ(object(row + "/Place").GetComponent<Text>()->text, std::to_string(i + 1));
        EXPECT_EQ(object(row + "/Points").GetComponent<Text>()->text, std::to_string(points[i]));
        const std::string time = object(row + "/Time").GetComponent<Text>()->text;
        EXPECT_EQ(time.front() == '+', i > 0) << time;
        const bool isPlayer = ranking[i] == &player();
        if (isPlayer) playerPlace = static_cast<int>(i) + 1;
        EXPECT_EQ(object(row).GetComponent<Image>()->color, isPlayer ? table.PlayerRowColor : table.RowColor) << driver;
    }
    EXPECT_EQ(object("Canvas/EndGamePanel/Table/Row0/Time").GetComponent<Text>()->text,
              RaceHud::FormatTime(*ranking.front()->lastLapEndSeconds()));
    // Whatever the place, the panel says something: the prize texts or the scene's own.
    EXPECT_GT(playerPlace, 0);
    EXPECT_EQ(finishedBannerShown, playerPlace < 8) << "the player came " << playerPlace;
    EXPECT_FALSE(object("Canvas/EndGamePanel/Place").GetComponent<Text>()->text.empty());
    const std::string prizeLine = object("Canvas/EndGamePanel/Prize").GetComponent<Text>()->text;
    EXPECT_FALSE(prizeLine.empty());
    // Outside the prizes the line says where a faster race comes from.
    if (!RaceResults::PrizeFor(PlayerStats::ChampionshipType::Rookie, playerPlace)) {
        EXPECT_TRUE(prizeLine.find("shop") != std::string::npos && prizeLine.find("difficulty") != std::string::npos)
            << prizeLine;
    }

    // The first timed laps on this track make a best lap, stored and kept for the next launch.
    const float best = player().bestLapSeconds().value();
    EXPECT_EQ(store().Load<float>("BestLapCanada"), best);
    EXPECT_EQ(object("Canvas/EndGamePanel/BestLap").GetComponent<Text>()->text, "New best lap " + RaceHud::FormatTime(best));
    start();
    ASSERT_TRUE(engine->scenes().loadNow("Preload"));
    engine->runFrames(2);
    engine->scenes().LoadScene("Canada");
    engine->runFrames(3);
    EXPECT_EQ(object("Canvas/TimesPanel/BestLap").GetComponent<Text>()->text, RaceHud::FormatTime(best));
}

// A field that cannot move (data no car can drive) ends after two minutes without a checkpoint,
// every car placed where it stands, and the results say why.
TEST_F(RaceScreen, AFieldThatStopsMovingEndsTheRaceWithTheResultsSayingWhy) {
    enter();
    untilGo();
    for (const auto& [position, car] : race().Players()) car->DisableControls();
    const double stopped = engine->time().time;
    for (int frame = 0; frame < 31 * 200 && !object("Canvas/EndGamePanel").activeSelf(); ++frame) engine->frame();
    ASSERT_TRUE(object("Canvas/EndGamePanel").activeSelf()) << "the race did not end";
    EXPECT_NEAR(engine->time().time - stopped, race().StalledRaceSeconds, 1.0);
    EXPECT_TRUE(race().endedWithoutProgress());
    EXPECT_EQ(race().finalRanking().size(), 8u);
    EXPECT_EQ(object("Canvas/EndGamePanel/SaveError").GetComponent<Text>()->text,
              "Race stopped: no progress for 120 s; placed by distance covered");
    EXPECT_EQ(race().saveError(), "");
    engine.reset();
    EXPECT_EQ(SaveStore(saveFolder).Load<std::int32_t>("CurrentRaceRookie"), 1);
}

TEST_F(RaceScreen, AStoredNameLikeAnOpponentsRacesBesideADistinctOpponent) {
    enter("Canada", "Maple");
    std::vector<std::string> names;
    int maples = 0;
    for (const auto& [position, car] : race().Players()) {
        const std::string& name = car->gameObject().name();
        // Looked up before the name is added, so any hit is a second car of the same name.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name << " races twice";
        names.push_back(name);
        maples += name == "Maple";
    }
    EXPECT_EQ(maples, 1);
    EXPECT_EQ(player().gameObject().name(), "Maple");
    EXPECT_NE(std::find(names.begin(), names.end(), "Maple 2"), names.end());
    // The number goes up until the name is free: "Maple" and "Maple 2" are taken, so the result is
    // "Maple 3".
    EXPECT_EQ(RaceManager::DistinctName("Maple", {"Maple", "Maple 2"}), "Maple 3");

    // The race scores both under their own names: the player's points stay the player's.
    untilGo();
    driveToResults();
    const StandingsMap standings = store().Load<StandingsMap>("OverallStandingsRookie");
    // The standings are kept by name. Two cars sharing one would fall into a single entry and
    // leave seven.
    EXPECT_EQ(standings.size(), 8u);
    ASSERT_TRUE(standings.contains("Maple") && standings.contains("Maple 2"));
    // On a fresh profile this is the first race of the championship, so the overall standing
    // equals the points of this race alone.
    EXPECT_EQ(standings.find("Maple"), player().gameObject().GetComponent<VehicleInformation>()->racePoints);
    for (const LogEntry& e : Log::entries())
        EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace dirtline::test
