#pragma once
// The race controller, one per race scene and found by type (not a singleton). Cars and AI drivers
// read its track data (checkpoints in driving order, laps, the loop flag, the racing lines). When
// the scene starts it tunes the car templates, registers the entrants, puts the cars on the grid
// and hands them to the player or their AI drivers; then it runs the start lights, ranks the cars
// every frame, ends the race in one of two finish modes and shows the results. The race loop calls
// the hooks below rather than the operations, so a derived manager can replace single steps.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "profile/StandingsMap.h"
#include "vehicles/IRaceCourse.h"

namespace dirtline {

class BaseController;
class Button;
class CameraController;
class CanvasGroup;
class Image;
class Level1Track1;
class PlayerStats;
class Text;
class TimeTrial;
class Waypoints;

class RaceManager : public Behaviour, public IRaceCourse {
    DIRTLINE_COMPONENT(RaceManager)
public:
    // The anti-aliasing the race asks of its cameras, from the profile's setting; every camera of
    // the race scene is given it at set-up (its FXAA pass is drawn by the renderer).
    using AntiAliasing = Camera::AntiAliasing;
    using PlayerMap = std::vector<std::pair<int, BaseController*>>;

    // Scene settings.
    std::vector<glm::vec3> StartPositions;  // grid slots, in grid order
    int StartAngleDegree = 0;               // heading of every car on its slot
    bool BotsFirstInStartingLine = true;
    bool DynamicCameras = false;            // the manager activates the race camera itself
    std::vector<CameraController*> CameraControllers;
    Text* StartGameCountdown = nullptr;
    GameObject* EndGamePanel = nullptr;     // without it the lights and the race loop do not run
    Text* EndGameRanking = nullptr;
    Button* BackButton = nullptr;
    Button* BackToMenuButton = nullptr;
    Button* CameraChangeButton = nullptr;
    Button* RespawnButton = nullptr;
    Text* ScoreText1 = nullptr;
    Text* ScoreText2 = nullptr;
    Text* ScoreText3 = nullptr;
    std::vector<Image*> lightsArr;          // the start lights, at least four
    GameObject* lightsObj = nullptr;        // the light gantry
    Text* finalPosTxt = nullptr;
    Text* moneyEarned = nullptr;
    GameObject* lombas = nullptr;           // track bumps, on by championship progress
    int prizeMoney = 0;
    bool ClosedLoopTrack = true;
    bool FirstFinisherEndsRace = true;
    static constexpr int defaultLaps = 3;
    int Laps = defaultLaps;
    static constexpr int maxLaps = 99;
    bool NoCollisions = false;
    // When no car still racing has passed a checkpoint for this long, the race ends with those cars
    // placed by their progress (data that cannot be driven, a car stuck for good); 0: never.
    float StalledRaceSeconds = 0.0f;
    std::vector<GameObject*> Checkpoints;
    const std::vector<GameObject*>& CourseCheckpoints() const override { return Checkpoints; }
    int LapsToFinish() const override { return ClosedLoopTrack ? Laps : 1; }
    std::vector<Waypoints*> AIWaypoints;
    // Car templates from the resource library; element 0 of the human list is the player's car.
    // Scene files name them by template name (the path after "vehicles/").
    std::vector<GameObject*> TestHumanPlayers;
    std::vector<GameObject*> TestBotPlayers;
    Level1Track1* level1Track1 = nullptr;   // opponent speeds: Rookie
    Level1Track1* level2CarStats = nullptr; // Amateur
    Level1Track1* level3CarStats = nullptr; // Professional
    std::vector<std::string> opponentNames; // by opponent index
    CanvasGroup* touchControlCanvas = nullptr;

    // Race points of this race by driver name, in finishing order.
    StandingsMap otherPlayers;

    // Hooks the race loop calls; Start sets each to the operation of the same name.
    std::function<void()> OnDisableControlForPlayers;
    std::function<void(BaseController*)> OnDisableControlForPlayer;
    std::function<void()> OnEnableControlForPlayers;
    std::function<void(const std::string&)> OnUpdateCountdownText;
    std::function<void(const std::string&)> OnShowEndGameScreen;
    std::function<std::vector<BaseController*>()> OnUpdatePlayersList;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Set-up.
    virtual void InitTestMode();
    virtual void ManagerStart();
    virtual void UpdateNoPlayersCollisions();
    virtual void InitPlayers();
    virtual void ChangeActiveCameraController(int index);
    virtual void InitRespawnButton(GameObject& car);

    // Race loop.
    virtual std::vector<BaseController*> UpdatePlayersList();
    virtual void RunStartCountdown();
    virtual void UpdateCountdownText(const std::string& text);
    virtual void EnableControlForPlayers();
    virtual void DisableControlForPlayers();
    virtual void DisableControlForPlayer(BaseController* car);
    virtual void OnCameraChange();

    // Results.
    virtual void ShowFinalRanking(const std::vector<BaseController*>& playersRank);
    virtual void ShowEndGameScreen(const std::string& text);
    virtual void ReturnToMenu();
    void RetryBtn(const std::string& trackName);
    // `name` with the first number from 2 on that makes it differ from every name of `taken`.
    static std::string DistinctName(const std::string& name, const std::vector<std::string>& taken);
    static StandingsMap JoinDictionaryValues(const StandingsMap& raceStandings, const StandingsMap& overalStandings);

    // A random cyclic permutation: every element leaves its place.
    template <class T>
    static void ShuffleArray(std::vector<T>& a);

    // The race's cars by entrant position, in the order they were put on the grid.
    const PlayerMap& Players() const { return _players; }
    void SetPlayers(PlayerMap players) {
        _players = std::move(players);
        _playerCar = nullptr;
    }
    BaseController* Player(int position) const;
    bool HasPlayer(int position) const;

    // How an opponent far ahead of the player is held back at the player's difficulty.
    struct CatchUp {
        int checkpointsAhead = 0;  // 0: never
        float throttle = 1.0f;     // the share of its gas it keeps
    };
    const CatchUp& catchUp() const { return _catchUp; }

    // The car its AI does not drive, or null before the grid is set.
    BaseController* PlayerCar() const;
    // The ranking the results were shown with; empty before them.
    const std::vector<BaseController*>& finalRanking() const { return _finalRanking; }
    // The results stored a lap of the player's faster than any before on this track.
    bool newBestLap() const { return _newBestLap; }

    // Why the race's result could not be saved (it names the key); empty when it was.
    const std::string& saveError() const { return _saveError; }
    // The result is in the journal, and only a key file refused it: the next start writes it.
    bool saveDeferred() const { return _saveDeferred; }
    bool isPlaying() const { return _isPlaying; }
    // The race was ended by StalledRaceSeconds, not by its cars finishing.
    bool endedWithoutProgress() const { return _endedWithoutProgress; }
    bool testMode() const { return _testMode; }
    // The time trial this race is, or null for a championship race.
    TimeTrial* timeTrial() const { return _timeTrial; }
    int currentCamera() const { return _currentCamera; }
    int currentFinisherRank() const { return _currentFinisherRank; }
    const std::vector<CameraController*>& cameraControllersAvailable() const { return _cameraControllersAvailable; }
    AntiAliasing antiAliasing() const { return _antiAliasing; }

protected:
    // The countdown as a timed sequence; RunStartCountdown starts it.
    Routine StartCountdown();
    // Race points of a car that has just been given its place (every-car-finishes mode).
    void RecordRacePoints(BaseController& car);
    void SetPlayer(int position, BaseController* car);
    // Keeps the player's best lap of this race when it beats the track's stored one.
    void RecordBestLap(PlayerStats& stats);
    // Runs the results' writes as one save group. A save that fails still shows the results, with
    // the reason on the panel's "SaveError" line, and the game goes on with the values in memory.
    template <class Results>
    void SaveResults(Results&& results);
    // The end of a time trial: no prize, points or counters; the best lap and the ghost.
    void FinishTimeTrial(const std::vector<BaseController*>& ranked);
    void HideTouchControls();

    int _currentCamera = 0;
    std::vector<CameraController*> _cameraControllersAvailable;
    bool _isPlaying = false;
    std::string _saveError;
    bool _saveDeferred = false;
    bool _retryRefused = false;  // the results could not read what a retry would put back
    bool _testMode = false;
    int _currentFinisherRank = 1;

private:
    // Whether the cars still racing have gone StalledRaceSeconds without passing a checkpoint.
    bool stalled(const std::vector<BaseController*>& ranked);
    // Places every car still racing, in the live ranking's order, as if it had finished there.
    void placeByProgress(const std::vector<BaseController*>& ranked, bool withPoints);
    std::map<const BaseController*, int> _bestScores;
    double _lastProgressAt = 0.0;
    bool _endedWithoutProgress = false;

    // Template names from the scene file, looked up in the resource library at creation.
    std::vector<std::string> _humanTemplateNames;
    std::vector<std::string> _botTemplateNames;
    PlayerMap _players;
    // PlayerCar()'s last answer, asked for by the HUD and every AI each frame; forgotten when the
    // list changes or its AI takes the wheel.
    mutable BaseController* _playerCar = nullptr;
    std::vector<BaseController*> _finalRanking;
    // What the results changed, as it was before them, for a retry to put back.
    struct BeforeResults {
        int cash = 0;
        std::optional<StandingsMap> overallStandings;  // none: the key did not exist
    };
    std::optional<BeforeResults> _beforeResults;
    bool _newBestLap = false;
    TimeTrial* _timeTrial = nullptr;
    CatchUp _catchUp;
    bool _raceScene = false;  // a profile was live at creation: the race is set up and run
    AntiAliasing _antiAliasing = AntiAliasing::None;
};

template <class T>
void RaceManager::ShuffleArray(std::vector<T>& a) {
    // j never equals i: the classic cyclic shuffle.
    for (std::size_t i = a.size(); i-- > 1;) {
        std::size_t j = static_cast<std::size_t>(Random::Range(0, static_cast<int>(i)));
        std::swap(a[i], a[j]);
    }
}

}  // namespace dirtline
