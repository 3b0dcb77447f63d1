// Race set-up: template tuning and entrant registration, the start grid in both orders, the
// set-up warnings, the cyclic shuffle, the track bumps, the cameras and the anti-aliasing choice.
#include <algorithm>
#include <numeric>
#include <optional>

#include <gtest/gtest.h>

#include "race/Championships.h"
#include "support/RaceScene.h"

namespace dirtline::test {
namespace {

using Championship = PlayerStats::ChampionshipType;

// Every car in these names is an opponent; start() adds one human car when .humans is not given,
// so passing this list makes a race of eight.
const std::vector<std::string> sevenBots{"RaceCar1", "RaceCar2", "RaceCar3", "RaceCar4",
                                         "RaceCar5", "RaceCar6", "RaceCar7"};

class RaceSetupTest : public RaceScene {
protected:
    // The tests share this fixture, and those that run several races in one body reuse its engine
    // and profile, so each round has to clear away what the round before it left.
    RaceSetupTest() : RaceScene("race_setup") {}

    // The grid slot a car was put on (slots are 10 apart along x).
    int slotOf(const BaseController& c) {
        // Rounding to the nearest integer keeps a tiny float error from changing the slot: an x of
        // 69.9999 gives 7, where plain truncation would give 6.
        return static_cast<int>(std::lround(c.transform().position().x / 10.0f));
    }
};

// Player numbers stay the same in both orders and only the slots move. The human is number 0
// throughout, on slot 7 when opponents go first and slot 0 otherwise; opponent 3 stands on slot 2
// or slot 3.
TEST_F(RaceSetupTest, GridPutsOpponentsFirstOrThePlayerFirst) {
    for (bool botsFirst : {true, false}) {
        SCOPED_TRACE(botsFirst ? "opponents first" : "player first");
        RaceManager& m = start({.bots = sevenBots, .botsFirst = botsFirst});
        // This stops the test on a wrong count, because the lines below dereference Player(0) to
        // Player(7).
        ASSERT_EQ(m.Players().size(), 8u);
        EXPECT_EQ(m.Player(0)->gameObject().name(), "Player");
        EXPECT_EQ(slotOf(*m.Player(0)), botsFirst ? 7 : 0);
        for (int k = 1; k <= 7; ++k) {
            // The lobby record and the car are looked up under the same number, so this checks
            // that registration and car creation agree on who is who.
            const LocalLobbyPlayer& record = LocalLobbyManager::Instance(*engine).GetPlayer(k);
            BaseController& c = *m.Player(k);
            EXPECT_TRUE(record.IsBot);
            EXPECT_EQ(c.gameObject().name(), record.Name);
            EXPECT_EQ(c.gameObject().name(), "Bot" + std::to_string(k));  // names go by shuffled index
            EXPECT_EQ(slotOf(c), botsFirst ? k - 1 : k);
            EXPECT_TRUE(c.gameObject().GetComponent<VehicleAI>()->Active);
            // The y component of the rotation quaternion is zero when the car has no turn about
            // the vertical axis.
            EXPECT_NEAR(c.transform().rotation().y, 0.0f, 1e-6f);
        }
        // The human car carries a VehicleAI too, so it is told apart from an opponent by the
        // Active flag and not by a missing component.
        EXPECT_FALSE(m.Player(0)->gameObject().GetComponent<VehicleAI>()->Active);
        // The map keeps grid order.
        EXPECT_EQ(m.Players().front().first, botsFirst ? 1 : 0);
        // The cars are destroyed separately from the manager. The loop still reads m.Players()
        // after the manager's Destroy call, so the frame comes last and m is not touched after it.
        engine->Destroy(m.gameObject());
        for (const auto& [position, c] : m.Players()) engine->Destroy(c->gameObject());
        engine->frame(0.01);
    }
}

// build() returns before the cars are placed, which leaves room to set the angle; the frame then
// runs the set-up. With start() the assignment would come too late.
TEST_F(RaceSetupTest, CarsFaceTheStartAngle) {
    RaceManager& m = build({.bots = {"RaceCar1"}});
    m.StartAngleDegree = 90;
    engine->frame(0.01);
    // A turn of 90 degrees about the vertical axis takes +z to +x, so forward should be (1, 0, 0).
    // A turn the other way would give x = -1 and fail.
    glm::vec3 forward = m.Player(0)->transform().rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
}

// Seven opponents and the human need eight slots. The shortage cancels the whole grid: not even
// the seven cars that would fit are created.
TEST_F(RaceSetupTest, TooFewStartSlotsWarnWithTheCountsAndCreateNoCar) {
    RaceManager& m = start({.bots = sevenBots, .slots = 7});
    EXPECT_TRUE(Log::contains(LogLevel::Warning,
                              "You only have 7 start positions in your scene but have 8 players ready to start. "
                              "Either remove players or add more Start positions in your scene."));
    EXPECT_TRUE(m.Players().empty());
    EXPECT_TRUE(engine->FindObjectsOfType<BaseController>().empty());
}

// Five templates are asked for but only four slots exist. The two rejected ones must drop out
// before the slots are counted, leaving three cars; counted in, they would make five and the grid
// would fail.
TEST_F(RaceSetupTest, UnusableTemplatesAreSkippedWithAWarningAndTakeNoPosition) {
    RaceManager& m = start({.humans = {"RaceCar0", "NoControllerCar"}, .bots = {"RaceCar1", "NoAICar", "RaceCar2"},
                            .slots = 4});
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "NoControllerCar can't be instantiated for test mode. Test mode "
                                                 "needs a prefab with a BaseController Component."));
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "NoAICar can't be instantiated for test mode. AI Test mode needs a "
                                                 "prefab with a BaseController and VehicleAI Component."));
    const auto& records = LocalLobbyManager::Instance(*engine).Players();
    // Records are numbered 0 to 2 without a gap, so the at() calls below are valid once the size
    // is confirmed.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.at(0).VehicleName, "RaceCar0");
    EXPECT_FALSE(records.at(0).IsBot);
    // The opponent after the skipped one takes its number.
    EXPECT_TRUE(records.at(1).IsBot);
    EXPECT_TRUE(records.at(2).IsBot);
    // Opponents are shuffled, so which of RaceCar1 and RaceCar2 gets number 1 is not fixed. The
    // test can only rule out the rejected template.
    EXPECT_NE(records.at(1).VehicleName, "NoAICar");
    EXPECT_NE(records.at(2).VehicleName, "NoAICar");
    EXPECT_EQ(m.Players().size(), 3u);
}

// Tuning is written to the templates, so the checks read carTemplate() and not the cars on the
// grid. Opponent speed comes from the championship table and the difficulty, the human car's
// values from the profile.
TEST_F(RaceSetupTest, TemplatesAreTunedFromTheProfileAndTheChampionshipsSpeedTable) {
    using Level = PlayerStats::DifficultyLevel;
    struct Case {
        Championship championship;
        std::optional<Level> difficulty;  // nothing: the profile has never chosen
        int lowest, highest;              // speed tables are 100, 200, 300
    };
    stats().SetEngine(1234);
    stats().SetGrip(3.5f);
    stats().SetHandling(2222);
    stats().SetOffRoad(1.75f);
    stats().SetSuspension(1500);
    // Hard drives the tables as written; the easier levels scale them, and a profile that never
    // chose plays Normal.
    const auto percent = [](Level level) { return Championships::shipped().difficulty(level).speedPercent; };
    // The percentages are read from the shipped championships, so the expected ranges follow that
    // data. The assertions after this make sure the three levels differ, since equal ones would
    // let a wrong level pass.
    const int normal = percent(Level::Normal), easy = percent(Level::Easy);
    ASSERT_LT(easy, normal);
    ASSERT_LT(normal, 100);
    ASSERT_EQ(percent(Level::Hard), 100);
    // Expected speed is the table value times the percentage, plus a championship bonus (0, 10 or
    // 15), plus a spread of up to 3. The bonus is not scaled: at 80 percent, Professional would
    // give 300 * 0.8 + 15, so 255 to 258.
    for (const Case& c : {Case{Championship::Rookie, Level::Hard, 100, 103}, Case{Championship::Amateur, Level::Hard, 210, 213},
                          Case{Championship::Professional, Level::Hard, 315, 318},
                          Case{Championship::Rookie, std::nullopt, normal, normal + 3},
                          Case{Championship::Professional, Level::Normal, 3 * normal + 15, 3 * normal + 18},
                          Case{Championship::Amateur, Level::Easy, 2 * easy + 10, 2 * easy + 13}}) {
        SCOPED_TRACE(static_cast<int>(c.championship));
        SCOPED_TRACE(c.difficulty ? static_cast<int>(*c.difficulty) : -1);
        stats().championshipType = c.championship;
        // The profile outlives each round, and the case before the empty one stored Hard. Without
        // deleting the key that choice would still apply and the default would go untested.
        if (c.difficulty) stats().SetDifficulty(*c.difficulty);
        else stats().store().Delete(PlayerStats::difficultyKey);
        RaceManager& m = start({.bots = sevenBots});
        for (const std::string& name : sevenBots) {
            auto& solid = *carTemplate(name).GetComponent<SolidController>();
            EXPECT_GE(solid.EngineForce, static_cast<float>(c.lowest)) << name;
            EXPECT_LE(solid.EngineForce, static_cast<float>(c.highest)) << name;
        }
        // Names follow the position in TestBotPlayers, counted from 1, and not the number in the
        // template's own name.
        for (std::size_t i = 0; i < m.TestBotPlayers.size(); ++i)
            EXPECT_EQ(m.TestBotPlayers[i]->GetComponent<VehicleInformation>()->LobbyName, "Bot" + std::to_string(i + 1));
        GameObject& player = carTemplate("RaceCar0");
        auto& solid = *player.GetComponent<SolidController>();
        // With an engine of 1234 the speed range becomes 30 * 1.234 = 37.02. Scaling the already
        // tuned template again would give about 45.7 in the second round, which is why this is
        // checked in each one.
        EXPECT_EQ(solid.EngineForce, 1234.0f);
        // The steering curve's speed range grows with the engine, from the template's 30 at its
        // 1000, and from the same base in every race after the first.
        EXPECT_NEAR(solid.FullThrottleVelocity, 30.0f * 1234.0f / 1000.0f, 1e-3f);
        EXPECT_EQ(solid.CarGrip, 3.5f);
        EXPECT_EQ(solid.SteeringSpeed, 2222.0f);
        EXPECT_EQ(solid.OffroadPenaltyFactor, 1.75f);
        EXPECT_EQ(solid.DamperConstant, 1500.0f);
        EXPECT_EQ(player.GetComponent<VehicleInformation>()->LobbyName, "Player");
        engine->Destroy(m.gameObject());
        engine->frame(0.01);
    }
}

// A speed table or roster that would give no race (cars driving backwards, a crash on the name
// of the eighth opponent) is named with its scene and field, and the race is set up all the same.
TEST_F(RaceSetupTest, ANegativeSpeedTableAndAShortRosterAreNamedAndRaced) {
    stats().SetDifficulty(PlayerStats::DifficultyLevel::Hard);
    // One name is supplied for three opponents and the speed is negative, so both fallbacks are
    // exercised in a single race.
    RaceManager& m = start({.bots = {"RaceCar1", "RaceCar2", "RaceCar3"}, .rookieSpeed = -500, .opponentNames = 1});
    EXPECT_TRUE(Log::contains(LogLevel::Error, "the speed -500 of 'level1Track1' is outside 1 to 100000; 1 is used"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "field 'opponentNames' holds 1 names for 3 opponents"));
    std::vector<std::string> names;
    for (GameObject* bot : m.TestBotPlayers) {
        names.push_back(bot->GetComponent<VehicleInformation>()->LobbyName);
        EXPECT_GT(bot->GetComponent<SolidController>()->EngineForce, 0.0f);
    }
    // The name that exists is used first; the rest are made from the opponent's position, so the
    // numbering runs on from 2.
    EXPECT_EQ(names, (std::vector<std::string>{"Bot1", "Opponent 2", "Opponent 3"}));
    EXPECT_EQ(m.Players().size(), 4u);
}

// Each element must move, and all of them must lie on one cycle. Two elements can then only swap,
// and three have two possible results out of six. The result is random, hence the fifty runs.
TEST_F(RaceSetupTest, ShuffleIsACyclicPermutation) {
    for (int run = 0; run < 50; ++run) {
        std::vector<int> two{0, 1};
        RaceManager::ShuffleArray(two);
        EXPECT_EQ(two, (std::vector<int>{1, 0}));
        std::vector<int> three{0, 1, 2};
        RaceManager::ShuffleArray(three);
        EXPECT_TRUE(three == (std::vector<int>{1, 2, 0}) || three == (std::vector<int>{2, 0, 1}))
            << testing::PrintToString(three);
        // Larger arrays: one cycle through every element.
        std::vector<int> seven(7);
        std::iota(seven.begin(), seven.end(), 0);
        RaceManager::ShuffleArray(seven);
        std::vector<bool> seen(7, false);
        int at = 0, length = 0;
        // The walk starts at 0 and goes to the index stored there until it is back at 0. Separate
        // cycles return early: if 0 and 1 merely swapped, length would be 2. The bound ends a walk
        // that never returns, leaving length at 8, which fails too.
        do {
            seen[static_cast<std::size_t>(at)] = true;
            at = seven[static_cast<std::size_t>(at)];
            ++length;
        } while (at != 0 && length <= 7);
        EXPECT_EQ(length, 7) << testing::PrintToString(seven);
    }
    // With nothing to swap, both arrays must come back unchanged.
    std::vector<int> none, one{5};
    RaceManager::ShuffleArray(none);
    RaceManager::ShuffleArray(one);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(one, std::vector<int>{5});
}

// The scene's own state must not matter, so set-up has to switch the bumps on as well as off.
// Amateur index 2 is the last race without them and index 3 the first with them, whichever way the
// scene was built.
TEST_F(RaceSetupTest, TrackBumpsFollowTheChampionshipAndTheAmateurRaceIndex) {
    struct Case {
        Championship championship;
        int amateurRace;
        bool sceneHasThemOn, on;
    };
    const Case cases[] = {
        // The first three Amateur races have none, though the track is built with them on.
        {Championship::Rookie, 0, true, false},        {Championship::Amateur, 0, true, false},
        {Championship::Amateur, 2, true, false},       {Championship::Amateur, 2, false, false},
        {Championship::Amateur, 3, false, true},       {Championship::Amateur, 6, true, true},
        {Championship::Professional, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.championship) << ", amateur race " << c.amateurRace
                                        << (c.sceneHasThemOn ? ", on in the scene" : ", off in the scene"));
        stats().championshipType = c.championship;
        // The index counts only in the Amateur championship: Professional at index 0 has bumps,
        // while Amateur at index 0 has none.
        stats().SetCurrentRaceAmateur(c.amateurRace);
        RaceManager& m = start({.withLombas = true, .lombasActive = c.sceneHasThemOn});
        EXPECT_EQ(m.lombas->activeSelf(), c.on);
        engine->Destroy(m.gameObject());
        engine->frame(0.01);
    }
}

// A true entry in .cameras marks a rig for a single car. With two humans the first and third drop
// out, leaving the one at index 1.
TEST_F(RaceSetupTest, TwoHumanCarsLoseTheSingleCarCamerasAndTheRespawnButton) {
    RaceManager& m = start({.humans = {"RaceCar0", "RaceCar1"}, .bots = {"RaceCar2"}, .cameras = {true, false, true}});
    ASSERT_EQ(m.cameraControllersAvailable().size(), 1u);
    CameraController& rig = *m.cameraControllersAvailable()[0];
    EXPECT_EQ(&rig, m.CameraControllers[1]);
    // The remaining rig is given both human cars as well as the opponent.
    EXPECT_EQ(rig.HumanPlayers.size(), 2u);
    EXPECT_EQ(rig.BotPlayers.size(), 1u);
    for (CameraController* c : m.CameraControllers) EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_FALSE(m.RespawnButton->gameObject().activeSelf());
    // The button is not just hidden: no click action is attached to it either.
    EXPECT_EQ(m.RespawnButton->onClick.actionCount(), 0u);
}

TEST_F(RaceSetupTest, OneHumanCarKeepsEveryCameraAndGetsTheRespawnButton) {
    RaceManager& m = start({.bots = {"RaceCar1"}, .cameras = {true, false}});
    EXPECT_EQ(m.cameraControllersAvailable().size(), 2u);
    // The rig follows the transform of the car created for the race, not that of its template.
    EXPECT_EQ(m.CameraControllers[0]->HumanPlayers, std::vector<Transform*>{&m.Player(0)->transform()});
    EXPECT_TRUE(m.RespawnButton->gameObject().activeSelf());
    EXPECT_EQ(m.RespawnButton->onClick.actionCount(), 1u);
    // Without dynamic cameras the manager leaves every rig off.
    for (CameraController* c : m.CameraControllers) EXPECT_FALSE(c->gameObject().activeSelf());
}

// The only rig is for a single car and two humans take part, so filtering leaves none. The error
// needs .dynamicCameras.
TEST_F(RaceSetupTest, NoAvailableCameraWithDynamicCamerasIsAnError) {
    start({.humans = {"RaceCar0", "RaceCar1"}, .cameras = {true}, .dynamicCameras = true});
    EXPECT_TRUE(Log::contains(LogLevel::Error, "No camera available found. Please ensure at least one camera is "
                                               "configurated in RaceManager inspector."));
}

// The value 2 is included to show that set-up tests for exactly 1 and not for any non-zero
// setting.
TEST_F(RaceSetupTest, AntiAliasingOnlyForUseAAOne) {
    for (int useAA : {0, 1, 2}) {
        stats().SetUseAA(useAA);
        // The camera is created before start() so that set-up finds one to apply the choice to.
        Camera* camera = engine->CreateGameObject("MainCamera").AddComponent<Camera>();
        RaceManager& m = start({});
        auto expected = useAA == 1 ? Camera::AntiAliasing::FastApproximate : Camera::AntiAliasing::None;
        EXPECT_EQ(m.antiAliasing(), expected) << useAA;
        EXPECT_EQ(camera->antiAliasing, expected) << useAA;
        engine->Destroy(camera->gameObject());
        EXPECT_TRUE(m.testMode());
        engine->Destroy(m.gameObject());
        engine->frame(0.01);
    }
}

TEST_F(RaceSetupTest, CreationSetsTheFrameRateAndWarnsAboutIncompleteTracks) {
    // Switching vSync on first makes the later false prove that creating the manager turned it
    // off.
    engine->time().vSync = true;
    // No frame is run here, so the frame rate and the warnings must come from creation itself and
    // not from the later race set-up.
    RaceManager& m = build({.slots = 0});
    EXPECT_FALSE(engine->time().vSync);
    EXPECT_EQ(engine->time().targetFrameRate, 31);
    EXPECT_TRUE(Log::contains(LogLevel::Warning,
                              "List of StartPositions is empty. You should provide at least one start position."));
    // These two checks must stay ahead of the second manager, which logs both messages on purpose.
    EXPECT_FALSE(Log::contains(LogLevel::Warning, "List of checkpoints"));
    EXPECT_FALSE(Log::contains(LogLevel::Warning, "Track is open"));
    (void)m;
    // A manager without checkpoints on an open track of two laps.
    GameObject& o = engine->createUnactivated("Open", nullptr, false);
    auto* open = o.AddComponent<RaceManager>();
    open->ClosedLoopTrack = false;
    open->Laps = 2;
    engine->activate(o);
    EXPECT_TRUE(Log::contains(LogLevel::Warning,
                              "List of checkpoints should be initialized in RaceManager gameobject inspector."));
    EXPECT_TRUE(Log::contains(LogLevel::Warning,
                              "Track is open and doesn't loop. Laps value is > 1 in RaceManager inspector and will ignored."));
}

// Cars share the Actors layer, so ignoring collisions between that layer and itself lets them pass
// through each other. The setting lives in the engine's Physics and not in the manager, so the
// colliding race goes first, before this test has switched it on.
TEST_F(RaceSetupTest, NoCollisionsMakesCarsIgnoreEachOther) {
    int actors = engine->layers().NameToLayer("Actors");
    RaceManager& colliding = start({.noCollisions = false});
    EXPECT_FALSE(engine->system<Physics>()->GetIgnoreLayerCollision(actors, actors));
    engine->Destroy(colliding.gameObject());
    engine->frame(0.01);
    start({.noCollisions = true});
    EXPECT_TRUE(engine->system<Physics>()->GetIgnoreLayerCollision(actors, actors));
}

TEST_F(RaceSetupTest, ARaceSceneFileNamesItsTemplatesByResourceName) {
    stats().SetDifficulty(PlayerStats::DifficultyLevel::Hard);  // the scene's speed table as written
    ASSERT_TRUE(engine->scenes().loadNow("RaceTrack"));
    engine->frame(0.01);
    // The scene creates its own manager, so it is looked up in the engine instead of being
    // returned by start().
    auto* m = engine->FindObjectOfType<RaceManager>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Players().size(), 2u);
    EXPECT_EQ(m->Player(0)->gameObject().name(), "Player");
    EXPECT_EQ(m->Player(1)->gameObject().name(), "Rival");
    // The pointers are compared, so the name in the scene must resolve to the very template that
    // carTemplate() returns, not to a copy.
    EXPECT_EQ(m->TestBotPlayers, std::vector<GameObject*>{&carTemplate("RaceCar1")});
    float speed = carTemplate("RaceCar1").GetComponent<SolidController>()->EngineForce;
    // The spread of up to 3 applies here as well, so the speed is checked as a range from 40.
    EXPECT_TRUE(speed >= 40 && speed <= 43) << speed;
    EXPECT_FALSE(Log::contains(LogLevel::Warning, ""));
    EXPECT_FALSE(Log::contains(LogLevel::Error, ""));
}

}  // namespace
}  // namespace dirtline::test
