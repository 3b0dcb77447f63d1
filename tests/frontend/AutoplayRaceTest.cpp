// The autopilot and the autoplay run mode in process, on a copy of the game's data with the
// autoplay test race (tests/data/scenes/AutoplayOval.json) and its eight car templates added.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "frontend/AutoplayRace.h"
#include "frontend/Autopilot.h"
#include "frontend/GameComponents.h"
#include "input/InputManager.h"
#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "race/RaceManager.h"
#include "race/RaceResults.h"
#include "vehicles/BaseController.h"

namespace dirtline::test {
namespace {

namespace fs = std::filesystem;

// The game's data plus the autoplay race; built once for the whole run.
const fs::path& gameData() {
    static const fs::path folder = [] {
        fs::path out = freshFolder("autoplay-game-data");
        fs::copy(DIRTLINE_SOURCE_DATA_DIR, out, fs::copy_options::recursive);
        fs::copy_file(fs::path(DIRTLINE_TEST_DATA_DIR) / "scenes" / "AutoplayOval.json", out / "scenes" / "AutoplayOval.json");
        // The shipped buggy with the driver's name and points the race needs of every entrant. Its
        // "Player" tag stays on the opponents' copies too, which the autopilot must see past.
        std::ifstream buggy(out / "resources" / "vehicles" / "Buggy.json");
        nlohmann::json car = nlohmann::json::parse(buggy, nullptr, true, true);
        car["object"]["components"].push_back({{"type", "VehicleInformation"}});
        // The race instantiates cars by their template's object name, so each copy takes its
        // file's name, and so do the paths by which its wheels find the car.
        const std::string text = car.dump(1);
        for (int i = 0; i <= 7; ++i) {
            std::string copy = text;
            const std::string from = "\"Buggy", to = "\"Car" + std::to_string(i);
            for (std::size_t at = copy.find(from); at != std::string::npos; at = copy.find(from, at + to.size()))
                copy.replace(at, from.size(), to);
            std::ofstream(out / "resources" / "vehicles" / ("Car" + std::to_string(i) + ".json")) << copy;
        }
        return out;
    }();
    return folder;
}

class AutoplayRun : public ::testing::Test {
protected:
    // A new application start on the copied data, booted toward `scene` as the run mode does it.
    Engine& boot(const std::string& scene, std::uint64_t seed = 7, bool unseen = false) {
        Log::clear();
        Random::seed(seed);
        EngineConfig config;
        config.unseen = unseen;
        config.dataDir = gameData();
        config.persistentDataPath = freshFolder("autoplay-save");
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
        autoplay.settings.scene = scene;
        EXPECT_EQ(autoplay.prepare(*engine), std::nullopt);
        EXPECT_TRUE(engine->scenes().loadNow("Preload"));
        return *engine;
    }
    AutoplayRace::Result race(const std::string& scene, std::uint64_t seed = 7, bool unseen = false) {
        boot(scene, seed, unseen);
        return autoplay.race(*engine);
    }

    AutoplayRace autoplay;
    std::unique_ptr<Engine> engine;
};

BaseController& playerCar(Engine& engine) {
    RaceManager* race = engine.FindObjectOfType<RaceManager>();
    if (!race || race->Players().empty()) throw std::runtime_error("no race cars yet");
    return *race->Player(0);  // the only human entrant registers first
}

TEST_F(AutoplayRun, ThePilotReachesTheCarOnlyThroughTheInputMapping) {
    boot("AutoplayOval");
    Input& input = *engine->system<Input>();
    Autopilot pilot(*engine);
    ASSERT_EQ(autoplay.enterRace(*engine), "");
    engine->frame();  // the race puts the cars on the grid
    BaseController& car = playerCar(*engine);
    while (!car.IsPlaying()) {
        pilot.step();
        engine->frame();
    }
    for (int i = 0; i < 60; ++i) {
        pilot.step();
        engine->frame();
    }
    // Driving on: what the car holds is what the named axes read from the devices it wrote.
    EXPECT_GT(car.Speed(), 10.0f);
    EXPECT_GT(pilot.gas(), 0.0f);
    EXPECT_FLOAT_EQ(car.CurrentSteeringAmount(), input.GetAxis("Player1Horizontal"));
    EXPECT_FLOAT_EQ(car.CurrentGasPedalAmount(), input.GetAxis("Player1Vertical"));
    EXPECT_NEAR(input.GetAxis("Player1Vertical"), pilot.gas(), 1e-4f);

    // With the mapping switched off, the pilot's steps leave the car's inputs alone.
    InputManager::instance()->setEnabled(false);
    car.SetCurrentSteeringAmount(0.5f);
    car.SetCurrentGasPedalAmount(0.0f);
    for (int i = 0; i < 10; ++i) {
        pilot.step();
        engine->frame();
    }
    EXPECT_GT(input.GetAxis("Player1Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(car.CurrentSteeringAmount(), 0.5f);
    EXPECT_FLOAT_EQ(car.CurrentGasPedalAmount(), 0.0f);
}

TEST_F(AutoplayRun, EveryCarFinishesThreeLapsAndScoresByThePointsTable) {
    AutoplayRace::Result result = race("AutoplayOval");
    ASSERT_EQ(result.error, "");
    std::fputs(AutoplayRace::report(result).c_str(), stdout);
    ASSERT_EQ(result.cars.size(), 8u);
    const int points[] = {12, 10, 8, 5, 4, 3, 2, 1};
    double previous = 0;
    for (std::size_t i = 0; i < result.cars.size(); ++i) {
        const AutoplayRace::Car& car = result.cars[i];
        SCOPED_TRACE(car.name);
        EXPECT_EQ(car.place, static_cast<int>(i) + 1);
        EXPECT_EQ(car.points, points[i]);
        EXPECT_EQ(car.laps, 3);
        ASSERT_TRUE(car.raceSeconds);
        EXPECT_GE(*car.raceSeconds, previous);
        previous = *car.raceSeconds;
    }
    EXPECT_EQ(result.playerName, "Autopilot");
    ASSERT_GT(result.playerPlace, 0);
    std::optional<RaceResults::Prize> prize = RaceResults::PrizeFor(PlayerStats::ChampionshipType::Rookie, result.playerPlace);
    EXPECT_EQ(result.prize, prize ? prize->cash : 0);
    // The first race of the championship makes its points the overall standings.
    EXPECT_EQ(result.standings.entries().size(), 8u);
    for (const AutoplayRace::Car& car : result.cars) EXPECT_EQ(result.standings.find(car.name), car.points) << car.name;
    EXPECT_LE(result.gameSeconds, *result.cars.back().raceSeconds + 1.0);
    for (const LogEntry& e : Log::entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(AutoplayRun, TheSameSeedGivesTheSameRaceAndTheJsonLineCarriesIt) {
    AutoplayRace::Result first = race("AutoplayOval", 11);
    AutoplayRace::Result second = race("AutoplayOval", 11);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.cars.size(), second.cars.size());
    EXPECT_EQ(first.gameSeconds, second.gameSeconds);
    nlohmann::json a = nlohmann::json::parse(AutoplayRace::json(first));
    nlohmann::json b = nlohmann::json::parse(AutoplayRace::json(second));
    EXPECT_EQ(a["cars"], b["cars"]);
    EXPECT_EQ(a["track"], "AutoplayOval");
    EXPECT_EQ(a["seed"], 11u);
    EXPECT_EQ(a["game_seconds"], first.gameSeconds);
    EXPECT_TRUE(a["wall_seconds"].is_number());
    ASSERT_EQ(a["cars"].size(), 8u);
    for (const char* key : {"name", "place", "points", "laps", "respawns", "race_seconds"})
        EXPECT_TRUE(a["cars"][0].contains(key)) << key;
    EXPECT_EQ(a["cars"][0]["name"], first.cars[0].name);
}

// `--headless` skips what only the screen shows (the HUD's texts, the camera's scenery fade); the
// race must not feel it, car by car and to the last digit.
TEST_F(AutoplayRun, AnUnseenRaceOfAShippedTrackEndsAsAWatchedOneDoes) {
    AutoplayRace::Result watched = race("Canada", 7, false);
    ASSERT_EQ(watched.error, "");
    AutoplayRace::Result unseen = race("Canada", 7, true);
    ASSERT_EQ(unseen.error, "");
    EXPECT_EQ(unseen.gameSeconds, watched.gameSeconds);
    EXPECT_EQ(nlohmann::json::parse(AutoplayRace::json(unseen))["cars"],
              nlohmann::json::parse(AutoplayRace::json(watched))["cars"]);
}

TEST_F(AutoplayRun, ARaceThatCannotEndIsAFailureNamingTheCause) {
    struct Case {
        std::string scene;
        double limit;
        std::string error;
    };
    for (const Case& c : {Case{"Main_Menu", 900, "has no race"}, Case{"TestTrack", 900, "has no results panel"},
                          Case{"AutoplayOval", 20, "had not ended after 20 s of game time"}}) {
        autoplay.settings.gameSecondsLimit = c.limit;
        AutoplayRace::Result result = race(c.scene);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.scene << ": " << result.error;
        EXPECT_TRUE(result.cars.empty()) << c.scene;
    }
}

TEST_F(AutoplayRun, AnUnfinishedCarHasNoRaceTimeInTheJson) {
    AutoplayRace::Result result;
    result.track = "T";
    result.cars.push_back({"Ann \"Quick\"", 1, 12, 3, 0, 61.5, 2, 19.5f});
    result.cars.push_back({"Bo", 2, 0, 0, 1, std::nullopt, 0, std::nullopt});
    nlohmann::json j = nlohmann::json::parse(AutoplayRace::json(result));
    EXPECT_EQ(j["cars"][0]["name"], "Ann \"Quick\"");
    EXPECT_EQ(j["cars"][0]["race_seconds"], 61.5);
    EXPECT_EQ(j["cars"][0]["boosts"], 2);
    EXPECT_EQ(j["cars"][0]["best_lap_seconds"], 19.5);
    EXPECT_TRUE(j["cars"][1]["race_seconds"].is_null());
    EXPECT_TRUE(j["cars"][1]["best_lap_seconds"].is_null()) << "no lap completed";
    EXPECT_EQ(j["cars"][1]["respawns"], 1);
}

TEST(AutoplayOptions, PrepareChecksTheSceneAndMakesItTheStartScene) {
    EngineConfig config;
    config.persistentDataPath = freshFolder("autoplay-options");
    Engine engine(config);
    AutoplayRace autoplay;
    EXPECT_EQ(autoplay.prepare(engine), std::nullopt);  // the mode is off
    EXPECT_EQ(engine.takeStartSceneOverride(), std::nullopt);
    autoplay.settings.scene = "Nowhere";
    EXPECT_EQ(autoplay.prepare(engine), 2);
    autoplay.settings.scene = "TestTrack";
    EXPECT_EQ(autoplay.prepare(engine), std::nullopt);
    EXPECT_EQ(engine.takeStartSceneOverride(), "TestTrack");
}

}  // namespace
}  // namespace dirtline::test
