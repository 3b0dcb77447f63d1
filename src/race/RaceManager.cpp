/*
 * Runs one race from its set-up to its saved result. Awake loads the car templates; Start writes
 * names, speeds and tuning into them, registers the entrants, spawns their cars and begins the
 * countdown. From GO on, Update ranks the cars, hands out places and ends the race through
 * SaveResults, which groups the writes to the profile. The order matters: the lobby has to be
 * filled before InitPlayers reads it, and the cars have to exist before their controls are
 * switched. The flags _raceScene and _isPlaying and the pointer _timeTrial decide which path is
 * taken.
 */
#include "race/RaceManager.h"

#include <algorithm>
#include <stdexcept>

#include "cameras/CameraController.h"
#include "frontend/Preload.h"
#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/OpponentsStats.h"
#include "profile/PlayerStats.h"
#include "profile/SaveGroup.h"
#include "race/CarTuning.h"
#include "race/Championships.h"
#include "race/Level1Track1.h"
#include "race/LocalLobbyManager.h"
#include "race/RaceHud.h"
#include "race/RaceRanking.h"
#include "race/RaceResults.h"
#include "race/TimeTrial.h"
#include "race/VehicleInformation.h"
#include "race/Waypoints.h"
#include "vehicles/IAutoDriver.h"
#include "vehicles/SolidController.h"

namespace dirtline {

namespace {

using Championship = PlayerStats::ChampionshipType;

// Turns a missing profile into an error that names its cause. Start returns early when Awake found
// no profile, so a track opened without one does not get here through the set-up.
PlayerStats& profile() {
    if (!PlayerStats::Instance) throw std::runtime_error("RaceManager: there is no player profile");
    return *PlayerStats::Instance;
}

OpponentsStats& standings() {
    if (!OpponentsStats::Instance) throw std::runtime_error("RaceManager: there is no standings holder");
    return *OpponentsStats::Instance;
}

VehicleInformation& information(const GameObject& car) {
    auto* info = car.GetComponent<VehicleInformation>();
    if (!info) throw std::runtime_error("RaceManager: '" + car.name() + "' has no VehicleInformation");
    return *info;
}

const Championships::Championship& championshipOf(const PlayerStats& stats) {
    const Championships::Championship* c = Championships::shipped().find(stats.championshipType);
    if (!c) throw std::runtime_error("RaceManager: the profile's championship is not in the championship table");
    return *c;
}

// An opponent's engine force from a speed table: a negative one drives backwards, a huge one
// off the world, and neither race ends.
constexpr int slowestSpeed = 1;
constexpr int fastestSpeed = 100000;

// A missing or empty table stops the set-up with an exception, while a speed out of range is
// logged and pulled to the nearer limit: −50 gives 1, and 250000 gives 100000.
int tableSpeed(const Level1Track1* table, const char* field, const std::string& scene) {
    if (!table || table->carSpeeds.empty())
        throw std::runtime_error(std::string("RaceManager: ") + field + " has no car speeds");
    const int speed = table->carSpeeds.front();
    if (speed >= slowestSpeed && speed <= fastestSpeed) return speed;
    const int used = std::clamp(speed, slowestSpeed, fastestSpeed);
    Log::error("RaceManager in scene '" + scene + "': the speed " + std::to_string(speed) + " of '" + field +
               "' is outside " + std::to_string(slowestSpeed) + " to " + std::to_string(fastestSpeed) + "; " +
               std::to_string(used) + " is used");
    return used;
}

}  // namespace

void RaceManager::fields(FieldVisitor& v) {
    v("StartPositions", StartPositions);
    v("StartAngleDegree", StartAngleDegree);
    v("BotsFirstInStartingLine", BotsFirstInStartingLine);
    v("DynamicCameras", DynamicCameras);
    v("CameraControllers", CameraControllers);
    v("StartGameCountdown", StartGameCountdown);
    v("EndGamePanel", EndGamePanel);
    v("EndGameRanking", EndGameRanking);
    v("BackButton", BackButton);
    v("BackToMenuButton", BackToMenuButton);
    v("CameraChangeButton", CameraChangeButton);
    v("RespawnButton", RespawnButton);
    v("ScoreText1", ScoreText1);
    v("ScoreText2", ScoreText2);
    v("ScoreText3", ScoreText3);
    v("lightsArr", lightsArr);
    v("lightsObj", lightsObj);
    v("finalPosTxt", finalPosTxt);
    v("moneyEarned", moneyEarned);
    v("lombas", lombas);
    v("prizeMoney", prizeMoney);
    v("ClosedLoopTrack", ClosedLoopTrack);
    v("FirstFinisherEndsRace", FirstFinisherEndsRace);
    v("Laps", Laps);
    v("NoCollisions", NoCollisions);
    v("StalledRaceSeconds", StalledRaceSeconds);
    v("Checkpoints", Checkpoints);
    v("AIWaypoints", AIWaypoints);
    // These two keys fill the lists of template names, not the public lists of the same name as
    // the key. Awake loads the templates behind the names into TestHumanPlayers and
    // TestBotPlayers.
    v("TestHumanPlayers", _humanTemplateNames);
    v("TestBotPlayers", _botTemplateNames);
    v("level1Track1", level1Track1);
    v("level2CarStats", level2CarStats);
    v("level3CarStats", level3CarStats);
    v("opponentNames", opponentNames);
    v("touchControlCanvas", touchControlCanvas);
}

void RaceManager::operations(OperationTable& ops) {
    ops.add("ReturnToMenu", this, &RaceManager::ReturnToMenu);
    ops.add("RetryBtn", this, &RaceManager::RetryBtn);
    ops.add("OnCameraChange", this, &RaceManager::OnCameraChange);
}

// --- creation and set-up ----------------------------------------------------------------------

void RaceManager::Awake() {
    // No laps finishes every car at "GO !"; a huge count overflows laps times checkpoints.
    if (Laps < 1 || Laps > maxLaps) {
        Log::error("RaceManager in scene '" + engine().scenes().activeSceneName() + "': field 'Laps' is " +
                   std::to_string(Laps) + "; it must be from 1 to " + std::to_string(maxLaps) + "; the default " +
                   std::to_string(defaultLaps) + " is used");
        Laps = defaultLaps;
    }
    // A name with no template under vehicles/ is left out, so the template lists can be shorter
    // than the lists of names. The first human template that loads becomes the player's car in
    // InitTestMode.
    for (const std::string& name : _humanTemplateNames)
        if (GameObject* t = engine().resources().Load("vehicles/" + name)) TestHumanPlayers.push_back(t);
    for (const std::string& name : _botTemplateNames)
        if (GameObject* t = engine().resources().Load("vehicles/" + name)) TestBotPlayers.push_back(t);
    _humanTemplateNames.clear();
    _botTemplateNames.clear();
    // A track opened without the boot scene (vehicle and track tools) has no profile to race
    // with: the manager then only serves its track data and leaves the engine settings alone.
    _raceScene = PlayerStats::Instance != nullptr;
    if (!_raceScene) {
        Log::info("RaceManager: no player profile; the track runs without a race");
        return;
    }
    // The advertising service does not exist on the desktop build: its initialisation is skipped.
    engine().time().vSync = false;
    engine().time().targetFrameRate = 31;
    if (Checkpoints.empty()) Log::warning("List of checkpoints should be initialized in RaceManager gameobject inspector.");
    if (StartPositions.empty())
        Log::warning("List of StartPositions is empty. You should provide at least one start position.");
    if (!ClosedLoopTrack && Laps >= 2)
        Log::warning("Track is open and doesn't loop. Laps value is > 1 in RaceManager inspector and will ignored.");
}

void RaceManager::Start() {
    if (!_raceScene) return;
    PlayerStats& stats = profile();
    _timeTrial = TimeTrial::Find(engine());
    // A trial set up for another track does not apply here, and the scene then runs as a
    // championship race. This has to be settled before the laps, the bumps and the opponents,
    // which all depend on it.
    if (_timeTrial && _timeTrial->track != engine().scenes().activeSceneName()) _timeTrial = nullptr;
    if (_timeTrial) Laps = TimeTrial::laps;
    switch (stats.championshipType) {
    case Championship::Rookie:
        if (lombas) lombas->SetActive(false);
        break;
    case Championship::Amateur:
        // From the fourth race on; the track is built with its bumps on, so earlier races turn them off.
        if (lombas) lombas->SetActive(stats.CurrentRaceAmateur() >= 3);
        break;
    case Championship::Professional:
        if (lombas) lombas->SetActive(true);
        break;
    }
    // A trial races the track as it is built, whatever the championship, so that its ghosts
    // replay on the same ground.
    if (_timeTrial && lombas) lombas->SetActive(true);
    _isPlaying = false;
    if (EndGamePanel) EndGamePanel->SetActive(false);
    if (CameraChangeButton) {
        // Listeners already on the button are removed first, or a second one would step the camera
        // twice for one press.
        CameraChangeButton->onClick.RemoveAllListeners();
        CameraChangeButton->onClick.AddListener([this] { OnCameraChange(); });
    }
    for (Text* t : {ScoreText1, ScoreText2, ScoreText3})
        if (t) t->text.clear();
    if (RespawnButton) RespawnButton->gameObject().SetActive(false);
    _players.clear();
    _playerCar = nullptr;
    // The set-up and the race loop call these steps through the members, so they must be assigned
    // before ManagerStart, which already uses OnDisableControlForPlayers.
    OnDisableControlForPlayers = [this] { DisableControlForPlayers(); };
    OnDisableControlForPlayer = [this](BaseController* car) { DisableControlForPlayer(car); };
    OnEnableControlForPlayers = [this] { EnableControlForPlayers(); };
    OnUpdateCountdownText = [this](const std::string& text) { UpdateCountdownText(text); };
    OnShowEndGameScreen = [this](const std::string& text) { ShowEndGameScreen(text); };
    OnUpdatePlayersList = [this] { return UpdatePlayersList(); };
    for (Button* b : {BackButton, BackToMenuButton})
        if (b) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { ReturnToMenu(); });
        }
    // InitTestMode fills the lobby registry that ManagerStart builds the grid from, so the two
    // cannot change places.
    InitTestMode();
    ManagerStart();
}

// Works on templates, not on cars in the scene: it writes names, engine forces and tuning into
// them and registers each entrant under its template's name. InitPlayers later loads the templates
// by that name and copies the cars from them.
void RaceManager::InitTestMode() {
    _testMode = true;
    PlayerStats& stats = profile();
    _antiAliasing = stats.UseAA() == 1 ? AntiAliasing::FastApproximate : AntiAliasing::None;
    for (Camera* camera : engine().FindObjectsOfType<Camera>()) camera->antiAliasing = _antiAliasing;

    // Each championship has its own speed table in the scene; the data file adds its range to it.
    const Level1Track1* const tables[] = {level1Track1, level2CarStats, level3CarStats};
    const char* const tableFields[] = {"level1Track1", "level2CarStats", "level3CarStats"};

    // The player's difficulty sets the opponents' pace.
    const Championships::Difficulty& pace = Championships::shipped().difficulty(stats.Difficulty());
    // The throttle percentage becomes a factor: 80 gives 0.8.
    _catchUp = {pace.catchUpCheckpoints, static_cast<float>(pace.catchUpThrottlePercent) / 100.0f};
    // With the list empty, the loops below that pace, name and register opponents do nothing.
    if (_timeTrial) TestBotPlayers.clear();
    // The shuffle comes before names and speeds are dealt out, so opponent name i goes to
    // whichever car landed in place i. The order in which the opponents are registered, and so
    // their grid order, follows from it too.
    ShuffleArray(TestBotPlayers);
    for (std::size_t i = 0; i < TestBotPlayers.size(); ++i) {
        GameObject& bot = *TestBotPlayers[i];
        const Championships::Championship& championship = championshipOf(stats);
        const auto c = static_cast<std::size_t>(stats.championshipType);  // 0 to 2: the table holds three
        // The difficulty scales the table's speed in whole numbers before the championship's range
        // is added. A table speed of 1500 at 90 percent gives 1350, and a range of −100 to 100
        // then draws a speed around that, from about 1250 to 1450.
        const int s = tableSpeed(tables[c], tableFields[c], engine().scenes().activeSceneName()) * pace.speedPercent / 100;
        const int speed = Random::Range(s + championship.opponentSpeedFrom, s + championship.opponentSpeedTo);
        if (auto* solid = bot.GetComponent<SolidController>()) solid->EngineForce = static_cast<float>(speed);
        // A roster shorter than the field names the rest by their number, and says so once.
        if (i == opponentNames.size())
            Log::error("RaceManager in scene '" + engine().scenes().activeSceneName() + "': field 'opponentNames' holds " +
                       std::to_string(opponentNames.size()) + " names for " + std::to_string(TestBotPlayers.size()) +
                       " opponents; the others are called 'Opponent N'");
        information(bot).LobbyName = i < opponentNames.size() ? opponentNames[i] : "Opponent " + std::to_string(i + 1);
    }
    // Driver names key the points and find the player's car, so an opponent named like the
    // player (a name stored before the name entry refused such names) races under another name.
    // The roster and the player's name are the same in every race, so the new name holds for the
    // whole championship.
    if (!TestHumanPlayers.empty()) {
        // The player's name stays in front, and the names of all opponents are gathered before the
        // first is changed, so a new name cannot meet that of a later opponent. If the player is
        // "Ace" and two opponents are "Ace" and "Ace 2", the first of them becomes "Ace 3".
        std::vector<std::string> taken{stats.Name_()};
        for (GameObject* bot : TestBotPlayers) taken.push_back(information(*bot).LobbyName);
        for (GameObject* bot : TestBotPlayers) {
            std::string& name = information(*bot).LobbyName;
            if (name == taken.front()) name = DistinctName(name, taken);
            taken.push_back(name);
        }
    }

    if (!TestHumanPlayers.empty()) {
        // Only the first human template gets the profile's name and a tuning. The name must be the
        // same one that ShowFinalRanking compares with the cars' names to find the player's place.
        GameObject& human = *TestHumanPlayers.front();
        // A replayed ghost drives with the tuning it was recorded with.
        if (auto* solid = human.GetComponent<SolidController>())
            CarTuning::Apply(*solid, _timeTrial && _timeTrial->replay ? _timeTrial->replay->tuning : TimeTrial::TuningOf(stats),
                             true);
        information(human).LobbyName = stats.Name_();
    }

    LocalLobbyManager& lobby = LocalLobbyManager::Instance(engine());
    // The position goes up only when an entrant is accepted, so a skipped template leaves no gap.
    // Humans are numbered from 0 and opponents follow; the loops that switch the controls count
    // through the positions in the same way.
    int position = 0;
    for (GameObject* t : TestHumanPlayers) {
        if (!t->GetComponent<BaseController>()) {
            Log::warning(t->name() +
                         " can't be instantiated for test mode. Test mode needs a prefab with a BaseController Component.");
            continue;
        }
        lobby.AddPlayer({position++, information(*t).LobbyName, t->name(), false});
    }
    for (GameObject* t : TestBotPlayers) {
        if (!t->GetComponent<BaseController>() || !t->GetComponent<IAutoDriver>()) {
            Log::warning(t->name() + " can't be instantiated for test mode. AI Test mode needs a prefab with a "
                                     "BaseController and VehicleAI Component.");
            continue;
        }
        lobby.AddPlayer({position++, information(*t).LobbyName, t->name(), true});
    }
}

// The cars must exist before the trial can be given the player's car and before controls can be
// taken away. The countdown comes last, and it alone gives the controls back at GO.
void RaceManager::ManagerStart() {
    InitPlayers();
    if (_timeTrial)
        if (BaseController* car = PlayerCar()) _timeTrial->RaceSetUp(*this, *car);
    UpdateNoPlayersCollisions();
    OnDisableControlForPlayers();
    RunStartCountdown();
}

void RaceManager::UpdateNoPlayersCollisions() {
    if (!NoCollisions) return;
    int actors = engine().layers().NameToLayer("Actors");
    // Only the pair of the Actors layer with itself is switched off, so objects on it pass through
    // one another but still collide with other layers.
    engine().requireSystem<Physics>("physics").IgnoreLayerCollision(actors, actors, true);
}

void RaceManager::InitPlayers() {
    std::vector<LocalLobbyPlayer> grid;
    for (const auto& [position, record] : LocalLobbyManager::Instance(engine()).Players()) grid.push_back(record);
    // The registry hands out its records by rising position, and a stable partition keeps that
    // order within both groups: a human at 0 and bots at 1, 2 and 3 line up as 1, 2, 3, 0.
    if (BotsFirstInStartingLine)
        std::stable_partition(grid.begin(), grid.end(), [](const LocalLobbyPlayer& p) { return p.IsBot; });

    std::vector<Transform*> humans, bots;
    // Start positions are needed for the whole grid: with one too few, no car is spawned, and
    // Update then stops at its empty ranking.
    if (StartPositions.size() < grid.size()) {
        Log::warning("You only have " + std::to_string(StartPositions.size()) +
                     " start positions in your scene but have " + std::to_string(grid.size()) +
                     " players ready to start. Either remove players or add more Start positions in your scene.");
    } else {
        glm::quat heading = glm::angleAxis(glm::radians(static_cast<float>(StartAngleDegree)), glm::vec3(0, 1, 0));
        for (std::size_t k = 0; k < grid.size(); ++k) {
            const LocalLobbyPlayer& record = grid[k];
            GameObject* t = engine().resources().Load("vehicles/" + record.VehicleName);
            if (!t) throw std::runtime_error("RaceManager: no car template 'vehicles/" + record.VehicleName + "'");
            // Written into the template before the copy wakes, since a car decides when it is
            // enabled whether it is the player's and listens to the boost button.
            if (auto* ai = t->GetComponent<IAutoDriver>()) ai->SetDrivesTheCar(record.IsBot);
            GameObject& car = engine().Instantiate(*t, StartPositions[k], heading);
            // The key is the entrant's registry position, not the grid slot k. The two differ once
            // the bots have been moved to the front, and the controls are looked up by registry
            // position.
            SetPlayer(record.Position, car.GetComponent<BaseController>());
            car.setName(record.Name);
            (record.IsBot ? bots : humans).push_back(&car.transform());
        }
    }

    std::vector<CameraController*> available;
    for (CameraController* camera : CameraControllers) {
        if (!camera) return;
        // Each camera starts switched off, and ChangeActiveCameraController turns on the chosen
        // one. With two or more human cars, the cameras meant for a single player are left out of
        // the choice.
        camera->gameObject().SetActive(false);
        if (humans.size() < 2 || !camera->IsSinglePlayerCamera()) {
            camera->BotPlayers = bots;
            camera->HumanPlayers = humans;
            available.push_back(camera);
        }
    }
    // The button can serve one car only, so it is bound just when there is exactly one human car.
    if (humans.size() == 1) InitRespawnButton(humans.front()->gameObject());
    _cameraControllersAvailable = available;
    if (DynamicCameras) {
        if (!_cameraControllersAvailable.empty()) {
            // The camera button steps on from the camera the race opened with.
            _currentCamera = profile().CameraType();
            if (_currentCamera < 0 || _currentCamera >= static_cast<int>(_cameraControllersAvailable.size())) {
                Log::warning("RaceManager: the profile's \"CameraType\" " + std::to_string(_currentCamera) +
                             " is not one of this race's " + std::to_string(_cameraControllersAvailable.size()) +
                             " cameras; camera 0 is used");
                _currentCamera = 0;
            }
            ChangeActiveCameraController(_currentCamera);
        } else
            Log::error("No camera available found. Please ensure at least one camera is configurated in RaceManager inspector.");
    }
}

void RaceManager::ChangeActiveCameraController(int index) {
    for (std::size_t i = 0; i < _cameraControllersAvailable.size(); ++i)
        _cameraControllersAvailable[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

void RaceManager::InitRespawnButton(GameObject& car) {
    if (!RespawnButton) return;
    RespawnButton->onClick.RemoveAllListeners();
    if (auto* solid = car.GetComponent<SolidController>()) {
        // The listener holds a bare pointer to the car, so the car has to live for as long as the
        // button can be pressed. The button was hidden in Start and shows only for a car that is a
        // SolidController.
        RespawnButton->onClick.AddListener([solid] { solid->Respawn(); });
        RespawnButton->gameObject().SetActive(true);
    }
}

// --- players map --------------------------------------------------------------------------------

BaseController* RaceManager::Player(int position) const {
    // The cars are kept as a list of position and car pairs, searched from the front. An unknown
    // position throws, which is why the control loops ask HasPlayer first.
    for (const auto& [key, car] : _players)
        if (key == position) return car;
    throw std::out_of_range("RaceManager: no car at position " + std::to_string(position));
}

bool RaceManager::HasPlayer(int position) const {
    return std::any_of(_players.begin(), _players.end(), [&](const auto& p) { return p.first == position; });
}

void RaceManager::SetPlayer(int position, BaseController* car) {
    // The remembered player's car may be the one replaced here, so it is forgotten and PlayerCar
    // searches again. A known position keeps its place in the list and only its car changes; a new
    // one goes to the end.
    _playerCar = nullptr;
    for (auto& [key, existing] : _players)
        if (key == position) {
            existing = car;
            return;
        }
    _players.emplace_back(position, car);
}

StandingsMap RaceManager::JoinDictionaryValues(const StandingsMap& raceStandings, const StandingsMap& overalStandings) {
    return RaceResults::JoinDictionaryValues(raceStandings, overalStandings);
}

// --- race loop ----------------------------------------------------------------------------------

std::vector<BaseController*> RaceManager::UpdatePlayersList() {
    // The cars come in the order in which they were added, which says nothing about the race;
    // callers pass the list through RaceRanking::Sort to get places.
    std::vector<BaseController*> out;
    out.reserve(_players.size());
    for (const auto& [position, car] : _players) out.push_back(car);
    return out;
}

void RaceManager::RunStartCountdown() { StartCoroutine(StartCountdown()); }

Routine RaceManager::StartCountdown() {
    // Without a results panel the race starts after 0.2 seconds. With one, the lights run first: 2
    // seconds each for lights 0, 1 and 2 and 0.2 for light 3, so GO comes after 6.2 seconds. The
    // array needs at least four lights, since at() throws on a missing one.
    if (!EndGamePanel) {
        co_await WaitSeconds{0.2};
    } else {
        lightsArr.at(0)->gameObject().SetActive(true);
        co_await WaitSeconds{2};
        for (std::size_t i = 1; i <= 3; ++i) {
            lightsArr.at(i - 1)->gameObject().SetActive(false);
            lightsArr.at(i)->gameObject().SetActive(true);
            co_await WaitSeconds{i < 3 ? 2.0 : 0.2};
        }
    }
    if (lightsObj) lightsObj->SetActive(false);
    _isPlaying = true;
    // The stall clock starts at GO, so that the countdown does not count as time without progress.
    _lastProgressAt = engine().time().time;
    for (CameraController* camera : _cameraControllersAvailable) camera->GameHasStarted = true;
    OnEnableControlForPlayers();
    OnUpdateCountdownText("GO !");
    co_await WaitSeconds{1};
    // An empty text hides the countdown object, one second after "GO !" was put on it.
    OnUpdateCountdownText("");
}

void RaceManager::UpdateCountdownText(const std::string& text) {
    if (!StartGameCountdown) return;
    if (text.empty())
        StartGameCountdown->gameObject().SetActive(false);
    else
        StartGameCountdown->text = text;
}

void RaceManager::EnableControlForPlayers() {
    LocalLobbyManager& lobby = LocalLobbyManager::Instance(engine());
    int n = static_cast<int>(lobby.Players().size());
    // A bot is enabled with −1, a human with its own position. A registered entrant without a car
    // is passed over, as happens when the grid had too few start positions.
    for (int key = 0; key < n; ++key)
        if (HasPlayer(key)) Player(key)->EnableControls(lobby.GetPlayer(key).IsBot ? -1 : key);
}

void RaceManager::DisableControlForPlayers() {
    int n = static_cast<int>(LocalLobbyManager::Instance(engine()).Players().size());
    for (int key = 0; key < n; ++key)
        if (HasPlayer(key)) Player(key)->DisableControls();
}

void RaceManager::DisableControlForPlayer(BaseController* car) { car->DisableControls(); }

void RaceManager::Update() {
    if (!_isPlaying || !EndGamePanel) return;
    std::vector<BaseController*> ranked = RaceRanking::Sort(OnUpdatePlayersList());
    if (ranked.empty()) return;
    // This is called on each update of a running race, whatever the mode, because it also keeps
    // the best scores that the stall clock is measured by. A time trial takes no notice of the
    // answer and waits for the player's car to finish.
    const bool stuck = stalled(ranked);

    if (_timeTrial) {
        if (BaseController* car = PlayerCar(); car && car->HasJustFinished(1)) FinishTimeTrial(ranked);
        return;
    }
    if (FirstFinisherEndsRace) {
        if (!ranked.front()->HasJustFinished(1) && !stuck) return;
        // In this mode no race points are recorded, neither here nor for a winner, and the
        // standings are left as they are.
        if (stuck) placeByProgress(ranked, false);
        OnDisableControlForPlayers();
        _isPlaying = false;
        SaveResults([&] { ShowFinalRanking(ranked); });
        return;
    }

    for (BaseController* car : ranked)
        if (car->HasJustFinished(_currentFinisherRank)) {
            OnDisableControlForPlayer(car);
            ++_currentFinisherRank;
            RecordRacePoints(*car);
        }
    if (stuck) placeByProgress(ranked, true);
    // The results wait until no car has rank 0, so one car still on the track holds them back
    // until it finishes or the race stalls.
    if (std::any_of(ranked.begin(), ranked.end(), [](const BaseController* c) { return c->FinalRank() == 0; })) return;
    OnDisableControlForPlayers();
    _isPlaying = false;
    // The standings and the final ranking go through a single SaveResults call, so that the
    // points, the cash and the race index are written in one group.
    SaveResults([&] {
        RaceResults::UpdateStandings(profile(), standings(), otherPlayers);
        // The advertising service does not exist on the desktop build: no interstitial advert here.
        ShowFinalRanking(ranked);
    });
}

bool RaceManager::stalled(const std::vector<BaseController*>& ranked) {
    // A limit of zero or less turns the stall check off.
    if (StalledRaceSeconds <= 0.0f) return false;
    const double now = engine().time().time;
    for (const BaseController* car : ranked) {
        if (car->FinalRank() != 0) continue;
        // The first sight of a car only stores its score; from then on only a score above its own
        // best counts. A car that falls from 5 to 4 and climbs back to 5 has made no progress,
        // while reaching 6 restarts the clock for the whole field. Cars with a final rank are left
        // out.
        auto [best, first] = _bestScores.try_emplace(car, car->Score());
        if (!first && car->Score() > best->second) {
            best->second = car->Score();
            _lastProgressAt = now;
        }
    }
    return now - _lastProgressAt >= StalledRaceSeconds;
}

void RaceManager::placeByProgress(const std::vector<BaseController*>& ranked, bool withPoints) {
    _endedWithoutProgress = true;
    Log::warning("RaceManager: no car still racing passed a checkpoint for " +
                 std::to_string(static_cast<int>(StalledRaceSeconds)) +
                 " s; the race ends and those cars are placed by how far they got");
    // The list is already ranked, so the cars without a place take the next free ones in order:
    // after two finishers the best of the rest becomes third. Finished cars keep the places they
    // have.
    for (BaseController* car : ranked) {
        if (car->FinalRank() != 0) continue;
        car->PlaceWithoutFinishing(_currentFinisherRank++);
        OnDisableControlForPlayer(car);
        if (withPoints) RecordRacePoints(*car);
    }
}

void RaceManager::OnCameraChange() {
    // With no cameras there is nothing to cycle through (and no modulo to take).
    if (CameraControllers.empty()) return;
    _currentCamera = (_currentCamera + 1) % static_cast<int>(CameraControllers.size());
    ChangeActiveCameraController(_currentCamera);
}

// --- results ------------------------------------------------------------------------------------

template <class Results>
void RaceManager::SaveResults(Results&& results) {
    // Notes what a retry must restore, then runs the caller's results inside one save group. The
    // commit is reached only if nothing threw. A save error ends up on the results panel instead
    // of leaving this method, while other exceptions pass through to the caller.
    PlayerStats& stats = profile();
    const std::string_view overallKey = RaceResults::OverallStandingsKey(stats.championshipType);
    // A trial changes nothing that a retry would have to take back.
    if (!_timeTrial) {
        try {
            // This is read before results() runs, so the cash is the amount without the prize.
            // Overall standings left empty mean that the profile had none yet, and a retry then
            // deletes the key instead of writing it.
            _beforeResults = BeforeResults{stats.Cash(), std::nullopt};
            if (stats.store().Exists(overallKey)) _beforeResults->overallStandings = standings().Standings(overallKey);
        } catch (const SaveStoreError& e) {
            // Without the values before it, a retry cannot take the result back: it is refused.
            _beforeResults.reset();
            _retryRefused = true;
            Log::error(std::string("RaceManager: the profile before the results could not be read: ") + e.what());
        }
    }
    SaveGroup group(stats.store());
    try {
        results();
        group.commit();
        return;
    } catch (const SaveStoreError& e) {
        _saveError = e.what();
        _saveDeferred = e.kind() == SaveStoreError::Kind::Deferred;
    }
    Log::error(std::string("RaceManager: the race result ") +
               (_saveDeferred ? "is in the journal and will be finished at the next start: " : "could not be saved: ") +
               _saveError);
    if (EndGamePanel) {
        // The first 12 characters are the prefix itself, so "Save store: disk full" is shown as
        // "disk full".
        const std::string reason = _saveError.starts_with("Save store: ") ? _saveError.substr(12) : _saveError;
        if (Transform* line = EndGamePanel->transform().Find("SaveError"))
            if (auto* text = line->gameObject().GetComponent<Text>())
                text->text = (_saveDeferred ? "Saved; finished at the next start (" + reason + ")"
                                            : "The game could not be saved: " + reason);
        // The best lap belongs to the same group of writes, so its line is hidden when the group
        // did not go through as planned.
        if (Transform* bestLap = EndGamePanel->transform().Find("BestLap")) bestLap->gameObject().SetActive(false);
        // The error may have come before ShowEndGameScreen was reached, so the panel is opened
        // here as well; without it the player would see neither the message nor the way out.
        EndGamePanel->SetActive(true);
    }
}

// The car must already have its final rank, since the points are worked out from it. The table is
// saved anew after each car, under the championship's race key; an empty key means that nothing is
// stored.
void RaceManager::RecordRacePoints(BaseController& car) {
    VehicleInformation& info = information(car.gameObject());
    info.CalculateRacePoints(car.FinalRank());
    // Driver names key the points, so a name met twice is refused rather than merged.
    if (otherPlayers.contains(info.LobbyName))
        throw std::runtime_error("RaceManager: driver '" + info.LobbyName + "' already has race points");
    otherPlayers.set(info.LobbyName, info.racePoints);
    PlayerStats& stats = profile();
    std::string_view key = RaceResults::RaceDictionaryKey(stats.championshipType);
    try {
        if (!key.empty()) stats.store().Save(otherPlayers, key);
    } catch (const SaveStoreError& e) {
        // The points so far are never read back; the race goes on, and its result says whether
        // the disk takes it.
        Log::error(std::string("RaceManager: the points so far could not be saved: ") + e.what());
    }
}

// Numbers are tried upwards from 2 until one is free. The list of taken names is finite, so the
// search comes to an end.
std::string RaceManager::DistinctName(const std::string& name, const std::vector<std::string>& taken) {
    for (int n = 2;; ++n) {
        std::string candidate = name + " " + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) return candidate;
    }
}

// The player's car is one without an automatic driver, or with one that is not driving. The
// remembered car is tested again on each call, because the automatic driver may have taken over
// since. Returns null when no car fits, which callers have to expect.
BaseController* RaceManager::PlayerCar() const {
    auto driven = [](const BaseController& car) {
        auto* ai = car.gameObject().GetComponent<IAutoDriver>();
        return !ai || !ai->DrivesTheCar();
    };
    if (_playerCar && driven(*_playerCar)) return _playerCar;
    _playerCar = nullptr;
    for (const auto& [position, car] : _players)
        if (car && driven(*car)) return _playerCar = car;
    return nullptr;
}

void RaceManager::HideTouchControls() {
    if (!touchControlCanvas) return;
    touchControlCanvas->alpha = 0.0f;
    // Invisible is not enough: the buttons under the results must not take their touches.
    touchControlCanvas->blocksRaycasts = false;
    touchControlCanvas->interactable = false;
}

void RaceManager::FinishTimeTrial(const std::vector<BaseController*>& ranked) {
    OnDisableControlForPlayers();
    // Update returns at once from here on, so a finished trial is not saved a second time.
    _isPlaying = false;
    // Update calls this only after PlayerCar() has returned a car, so it can be used without a
    // further test.
    BaseController& car = *PlayerCar();
    SaveResults([&] {
        HideTouchControls();
        _finalRanking = ranked;
        PlayerStats& stats = profile();
        // A replay only checks a ghost: it keeps nothing, not even a lap.
        if (!_timeTrial->replay) RecordBestLap(stats);
        _timeTrial->RaceFinished(stats, car);
        if (finalPosTxt) finalPosTxt->text = _timeTrial->newBestTime ? "NEW BEST TIME" : "NO NEW BEST TIME";
        if (EndGamePanel)
            if (Transform* title = EndGamePanel->transform().Find("Title"))
                if (auto* text = title->gameObject().GetComponent<Text>()) text->text = "TIME TRIAL";
        // The time is the end of the last lap, which stands for the whole run; a car without one
        // leaves the text empty.
        if (moneyEarned)
            moneyEarned->text = car.lastLapEndSeconds() ? "TIME " + RaceHud::FormatTime(*car.lastLapEndSeconds()) : "";
        OnShowEndGameScreen("\r\n" + car.gameObject().name());
    });
}

// Has to run inside SaveResults, because it writes the cash, the best lap and the race index. The
// first entry of the list is the winner, and the list is kept for later readers.
void RaceManager::ShowFinalRanking(const std::vector<BaseController*>& playersRank) {
    HideTouchControls();
    _finalRanking = playersRank;
    PlayerStats& stats = profile();
    const std::string playerName = stats.Name_();
    std::string ranking;
    int place = -1;  // a player missing from the ranking has no place, so no prize
    for (std::size_t i = 0; i < playersRank.size(); ++i) {
        const std::string& name = playersRank[i]->gameObject().name();
        ranking += "\r\n" + name;
        if (name == playerName) place = static_cast<int>(i);
    }
    if (place < 0) Log::warning("RaceManager: the player \"" + playerName + "\" is not in the ranking; no prize is paid");
    // The index counts from 0 and places from 1, so index 0 asks for the prize of place 1. A
    // missing player has index −1 and asks for place 0.
    if (std::optional<RaceResults::Prize> prize = RaceResults::PrizeFor(stats.championshipType, place + 1)) {
        if (finalPosTxt) finalPosTxt->text = prize->finalPosText;
        if (moneyEarned) moneyEarned->text = prize->moneyEarnedText;
        prizeMoney = prize->cash;
    }
    stats.SetCash(RaceResults::CashWithPrize(stats.Cash(), prizeMoney));
    RecordBestLap(stats);
    OnShowEndGameScreen(ranking);
    // The index goes up by exactly one for each race result, and RetryBtn relies on that when it
    // takes it back by one.
    RaceResults::SetRaceIndex(stats, RaceResults::RaceIndex(stats) + 1);
}

void RaceManager::RecordBestLap(PlayerStats& stats) {
    // The flag becomes true only after the lap has been handed to the profile without an error, so
    // a failed write is not announced as a new best.
    _newBestLap = false;
    BaseController* car = PlayerCar();
    if (!car || !car->bestLapSeconds()) return;
    const std::string& track = engine().scenes().activeSceneName();
    std::optional<float> stored = stats.BestLap(track);
    // An equal time does not replace the stored one: with 41.20 stored, another 41.20 changes
    // nothing and 41.19 is written.
    if (stored && *stored <= *car->bestLapSeconds()) return;
    // A best lap whose file cannot be reached is not worth the race's result it is saved with.
    try {
        stats.SetBestLap(track, *car->bestLapSeconds());
        _newBestLap = true;
    } catch (const SaveStoreError& e) {
        Log::error(std::string("RaceManager: the best lap is not recorded: ") + e.what());
    }
}

void RaceManager::ShowEndGameScreen(const std::string& text) {
    if (EndGameRanking) EndGameRanking->text = text;
    // The panel's note line says why the race ended early (a save error, written later, wins).
    if (_endedWithoutProgress && EndGamePanel)
        if (Transform* line = EndGamePanel->transform().Find("SaveError"))
            if (auto* note = line->gameObject().GetComponent<Text>())
                note->text = "Race stopped: no progress for " + std::to_string(static_cast<int>(StalledRaceSeconds)) +
                             " s; placed by distance covered";
    // The active panel is also what RaceHud watches for to hide the driving widgets.
    if (EndGamePanel) EndGamePanel->SetActive(true);
}

void RaceManager::ReturnToMenu() {
    if (_timeTrial) {
        // A trial is ended before the menu loads and skips the championship's choice of menu
        // scene. RetryBtn does not end it.
        TimeTrial::End(engine());
        engine().scenes().LoadScene(Preload::mainMenuScene);
        return;
    }
    if (std::optional<std::string> scene = RaceResults::MenuSceneFor(profile()))
        engine().scenes().LoadScene(*scene);
    else
        Log::warning("In Test Mode, you can't quit current scene.");
}

void RaceManager::RetryBtn(const std::string& trackName) {
    PlayerStats& stats = profile();
    if (_retryRefused) {
        Log::error("RaceManager: the retry is refused: the profile before the results could not be read, so "
                   "the result cannot be taken back");
        return;
    }
    // A retry takes the result back whole: the race counts once, pays once and adds its points
    // once. Before the results there is nothing to take back.
    if (_beforeResults) try {
            // The steps of the result are undone as one group. If a race paid 300 on top of 500
            // and moved the index from 2 to 3, the cash goes back to 500 and the index to 2, and
            // the points of this race are deleted.
            SaveGroup retry(stats.store());
            RaceResults::SetRaceIndex(stats, RaceResults::RaceIndex(stats) - 1);
            stats.store().Delete(RaceResults::RaceStandingsKey(stats.championshipType));
            stats.SetCash(_beforeResults->cash);
            const std::string_view overallKey = RaceResults::OverallStandingsKey(stats.championshipType);
            if (_beforeResults->overallStandings)
                standings().SetStandings(overallKey, *_beforeResults->overallStandings);
            else
                stats.store().Delete(overallKey);
            retry.commit();
            // The noted values are dropped only after the commit, so a second press does not lower
            // the race index again.
            _beforeResults.reset();
        } catch (const SaveStoreError& e) {
            Log::error(std::string("RaceManager: the retry could not be saved: ") + e.what());
        }
    // The shared race screen binds its retry button with no name: the race's own scene.
    engine().scenes().LoadScene(trackName.empty() ? engine().scenes().activeSceneName() : trackName);
}

}  // namespace dirtline
