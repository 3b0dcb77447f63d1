#pragma once
// A race built in code on the test data: a live profile and standings holder, an input mapping,
// a race manager on two checkpoints with one lap, its start lights, texts, buttons and panels, and
// the test car templates ("vehicles/RaceCar0" to "RaceCar8", "NoAICar", "NoControllerCar").
// Cars float without gravity, so they stay where the grid or a test puts them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ai/VehicleAI.h"
#include "cameras/CameraController.h"
#include "frontend/GameComponents.h"
#include "input/InputManager.h"
#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"
#include "race/Level1Track1.h"
#include "race/LocalLobbyManager.h"
#include "race/RaceManager.h"
#include "race/VehicleInformation.h"
#include "race/Waypoints.h"
#include "vehicles/SolidController.h"

namespace dirtline::test {

// A race camera rig that does nothing but say whether it follows one car only.
class TestRig : public CameraController {
    DIRTLINE_COMPONENT(TestRig)
public:
    bool single = false;
    bool IsSinglePlayerCamera() const override { return single; }
    void RefreshTargets() override {}
    void CameraUpdate() override {}
};

struct RaceSetup {
    std::vector<std::string> humans{"RaceCar0"};
    std::vector<std::string> bots;
    int slots = -1;  // −1: as many as entrants
    bool botsFirst = true;
    bool firstFinisherEndsRace = true;
    bool withPanel = true;
    std::vector<bool> cameras;  // one rig per entry: whether it is a single-car rig
    bool dynamicCameras = false;
    bool noCollisions = false;
    bool withLombas = false;
    bool lombasActive = false;
    int rookieSpeed = 100;
    int opponentNames = -1;  // how many the scene names; −1: one per bot
};

class RaceScene : public ::testing::Test {
protected:
    explicit RaceScene(const char* folder) {
        Log::clear();
        EngineConfig config;
        config.dataDir = DIRTLINE_TEST_DATA_DIR;
        config.persistentDataPath = saveFolder = freshFolder(folder);
        engine = std::make_unique<Engine>(config);
        registerGameComponents(*engine);
        if (!engine->system<Physics>()) engine->addSystem(std::make_unique<Physics>(*engine));
        GameObject& p = engine->CreateGameObject("Profile");
        p.AddComponent<PlayerStats>();
        p.AddComponent<OpponentsStats>();
        engine->frame();  // the profile fills in its defaults
        stats().SetName_("Player");
    }

    PlayerStats& stats() { return *PlayerStats::Instance; }
    OpponentsStats& standings() { return *OpponentsStats::Instance; }
    GameObject& carTemplate(const std::string& name) { return *engine->resources().Load("vehicles/" + name); }

    template <class T>
    T& widget(const std::string& name, bool active = true) {
        GameObject& o = engine->CreateGameObject(name);
        o.SetActive(active);
        return *o.AddComponent<T>();
    }

    // Builds the race manager; its set-up runs in the next frame (see start()).
    RaceManager& build(const RaceSetup& s) {
        if (!InputManager::instance()) engine->CreateGameObject("InputManager").AddComponent<InputManager>();
        GameObject& o = engine->createUnactivated("RaceManager", nullptr, false);
        RaceManager& m = *o.AddComponent<RaceManager>();
        m.Laps = 1;
        m.FirstFinisherEndsRace = s.firstFinisherEndsRace;
        m.BotsFirstInStartingLine = s.botsFirst;
        m.DynamicCameras = s.dynamicCameras;
        m.NoCollisions = s.noCollisions;
        std::size_t entrants = s.humans.size() + s.bots.size();
        std::size_t slots = s.slots < 0 ? entrants : static_cast<std::size_t>(s.slots);
        for (std::size_t k = 0; k < slots; ++k) m.StartPositions.push_back({10.0f * static_cast<float>(k), 0, 0});
        for (int i = 0; i < 2; ++i) {
            GameObject& c = engine->CreateGameObject("Checkpoint" + std::to_string(i));
            c.setTag("Checkpoint");
            c.transform().localPosition = {0, 0, 100.0f + 100.0f * i};
            auto* box = c.AddComponent<BoxCollider>();
            box->isTrigger = true;
            m.Checkpoints.push_back(&c);
        }
        GameObject& line = engine->CreateGameObject("RacingLine");
        auto* waypoints = line.AddComponent<Waypoints>();
        waypoints->items = {{0, 0, 100}, {0, 0, 200}, {0, 0, 300}};
        m.AIWaypoints.push_back(waypoints);
        for (const std::string& h : s.humans) m.TestHumanPlayers.push_back(&carTemplate(h));
        for (const std::string& b : s.bots) m.TestBotPlayers.push_back(&carTemplate(b));
        const std::size_t names = s.opponentNames < 0 ? s.bots.size() : static_cast<std::size_t>(s.opponentNames);
        for (std::size_t i = 0; i < names; ++i) m.opponentNames.push_back("Bot" + std::to_string(i + 1));
        speeds[0] = &widget<Level1Track1>("Rookie speeds");
        speeds[1] = &widget<Level1Track1>("Amateur speeds");
        speeds[2] = &widget<Level1Track1>("Pro speeds");
        speeds[0]->carSpeeds = {s.rookieSpeed};
        speeds[1]->carSpeeds = {200};
        speeds[2]->carSpeeds = {300};
        m.level1Track1 = speeds[0];
        m.level2CarStats = speeds[1];
        m.level3CarStats = speeds[2];
        if (s.withPanel) {
            m.EndGamePanel = &engine->CreateGameObject("EndGamePanel");
            m.lightsObj = &engine->CreateGameObject("Lights");
            for (int i = 0; i < 4; ++i) m.lightsArr.push_back(&widget<Image>("Light" + std::to_string(i), false));
        }
        m.StartGameCountdown = &widget<Text>("Countdown");
        m.EndGameRanking = &widget<Text>("Ranking");
        m.finalPosTxt = &widget<Text>("FinalPos");
        m.finalPosTxt->text = "scene place";
        m.moneyEarned = &widget<Text>("Money");
        m.moneyEarned->text = "scene cash";
        m.BackButton = &widget<Button>("Back");
        m.RespawnButton = &widget<Button>("Respawn");
        m.CameraChangeButton = &widget<Button>("CameraChange");
        m.touchControlCanvas = &widget<CanvasGroup>("TouchControls");
        for (std::size_t i = 0; i < s.cameras.size(); ++i) {
            TestRig& rig = widget<TestRig>("Rig" + std::to_string(i));
            rig.single = s.cameras[i];
            m.CameraControllers.push_back(&rig);
        }
        if (s.withLombas) {
            m.lombas = &engine->CreateGameObject("Lombas");
            m.lombas->SetActive(s.lombasActive);
        }
        engine->activate(o);
        return m;
    }
    // Builds the race and runs the frame in which it is set up; the countdown starts then.
    RaceManager& start(const RaceSetup& s) {
        RaceManager& m = build(s);
        engine->frame(0.01);
        startTime = engine->time().time;
        return m;
    }
    // Runs short frames until `seconds` after the set-up.
    void runUntil(double seconds) {
        while (engine->time().time < startTime + seconds - 1e-9) engine->frame(0.01);
    }
    // Runs past "GO !".
    void go() { runUntil(6.3); }

    BaseController& car(RaceManager& m, const std::string& driver) {
        for (const auto& [position, c] : m.Players())
            if (c->gameObject().name() == driver) return *c;
        throw std::runtime_error("no car of " + driver);
    }
    // Passes checkpoints up to (not including) `count` of the race's two.
    void pass(RaceManager& m, BaseController& c, int count) {
        for (int i = 0; i < count; ++i) c.OnTriggerEnter(*m.Checkpoints[static_cast<std::size_t>(i)]->GetComponent<Collider>());
    }
    void finish(RaceManager& m, BaseController& c) { pass(m, c, 2); }
    // Standings compared as their entries, which failure messages can print.
    static std::vector<StandingsMap::Entry> entries(const StandingsMap& map) { return map.entries(); }
    std::vector<std::string> rankedNames(const std::vector<BaseController*>& cars) {
        std::vector<std::string> out;
        for (const BaseController* c : cars) out.push_back(c->gameObject().name());
        return out;
    }

    SaveStore store() const { return SaveStore(saveFolder); }

    std::filesystem::path saveFolder;
    std::unique_ptr<Engine> engine;
    Level1Track1* speeds[3] = {};
    double startTime = 0;
};

}  // namespace dirtline::test
