#pragma once
// The controller every driven car carries. It holds the two analog inputs that whoever drives
// the car writes through IActorInput (steering −1 left … +1 right, gas pedal +1 forward … −1 brake
// or reverse), the race flags, the player car's boost, and the car's own progress along the
// track: it counts checkpoints and laps and handles the boost, jump and loop zones when the
// physics reports its trigger contacts. The physics controller (SolidController) derives from it
// and turns the inputs into forces.
//
// The player's car (one whose VehicleAI is not Active) listens to the boost button's class-wide
// notifications while it is enabled. A boost pushes the car in every physics step until a boost
// timer runs out; each pushed step starts a timer of its own, so the timers of one boost keep
// ending boosts for another boostCooldown seconds after the first one ran out. The button's boost
// pushes with ButtonBoostForce, a boost zone's flag with BoostForce, so that the button can be
// tuned without changing the pads. The boost effects play exactly while the boost pushes.
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "vehicles/IActorInput.h"

namespace dirtline {

class Collider;
class IAutoDriver;
class IRaceCourse;
class Rigidbody;

class BaseController : public Behaviour, public IActorInput {
    DIRTLINE_COMPONENT(BaseController)
public:
    // Tags of the zone volumes are the names of these values.
    enum class Zones { SpeedBoost = 0, JumpBoost = 1, LoopZone = 2 };

    // Scene settings.
    float BoostForce = 1.0f;           // the zones' impulses and the push after a speed zone
    float ButtonBoostForce = 1.0f;     // the push of the boost button's boost
    float RigidBodyDragInLoop = 1.0f;  // the body's drag inside a loop zone
    float SteeringSpeed = 100.0f;
    bool AutoForward = false;          // the player's car drives on while playing
    bool hasCooldown = true;           // the boost may push; set again by every boost timer
    // Effects of a boost: objects made active, and their particle effects played, while it
    // pushes; the particle effects stop when it ends.
    std::vector<GameObject*> boostParticles;

    // Length of one boost, in seconds of game time; the same for every car.
    float boostCooldown = 2.0f;
    // Off for a car that must not answer the player's boost and gas buttons though no AI drives
    // it (a time trial's ghost); read when the car is enabled.
    bool ListensToButtons = true;

    void fields(FieldVisitor& v) override;
    void operations(OperationTable& ops) override;

    // IActorInput: each call overwrites the input it sets, unclamped, whether playing or not.
    void MainActionPressed() override;
    void MainActionDown() override;
    void MainActionReleased() override;
    void AltActionPressed() override;
    void AltActionDown() override;
    void AltActionReleased() override;
    void RespawnActionPressed() override;
    void RespawnActionDown() override;
    void RespawnActionReleased() override;
    void LeftPressed() override;
    void LeftReleased() override;
    void RightPressed() override;
    void RightReleased() override;
    void UpPressed() override;
    void DownPressed() override;
    void MobileJoystickPosition(const glm::vec2& value) override;
    void HorizontalPosition(float value) override;
    void VerticalPosition(float value) override;
    virtual void UpReleased();
    virtual void DownReleased();
    void AccelButtonDown();
    // Starts a boost; the gauge value it is given does not matter.
    virtual void BoostActionButtonDown(float sliderValue);

    // Puts the car back on the track; nothing here, the physics controller does it.
    virtual void Respawn() {}
    // Starts the race for this car; a controllerId other than −1 registers it with the input
    // mapping under that player number.
    virtual void EnableControls(int controllerId);
    virtual void DisableControls();

    // Flags and inputs.
    virtual bool IsPlaying() const { return _isPlaying; }
    virtual void SetIsPlaying(bool on) { _isPlaying = on; }
    virtual bool IsGrounded() const { return _isGrounded; }
    virtual void SetIsGrounded(bool on) { _isGrounded = on; }
    virtual bool IsOnSpeedBoost() const { return _isOnSpeedBoost; }
    virtual void SetIsOnSpeedBoost(bool on) { _isOnSpeedBoost = on; }
    float CurrentSteeringAmount() const { return _currentSteeringAmount; }
    void SetCurrentSteeringAmount(float value) { _currentSteeringAmount = value; }
    // The stored pedal, or with AutoForward on a car not driven by its AI: 1 while playing, else 0.
    float CurrentGasPedalAmount() const;
    void SetCurrentGasPedalAmount(float value) { _currentGasPedalAmount = value; }
    // |velocity| of the car's body.
    virtual float Speed() const;
    glm::vec3 Velocity() const;

    // Progress.
    int CurrentLap() const { return _currentLap; }
    // Laps × checkpoints + the next checkpoint's index; 0 without a checkpoint list.
    virtual int Score() const;
    // Straight-line distance to the next checkpoint; 0 without a checkpoint list.
    virtual float DistanceToNextWaypoint() const;
    int FinalRank() const { return _finisherPosition; }
    // The finish test of the race loop: true once, when the car first reaches the race's target,
    // taking finalRankPosition as its place.
    virtual bool HasJustFinished(int finalRankPosition);
    // Ends the car's race where it is, at `finalRankPosition`: a race stopped for lack of progress.
    void PlaceWithoutFinishing(int finalRankPosition) {
        if (_finisherPosition == 0) _finisherPosition = finalRankPosition;
    }
    int currentWaypoint() const { return _currentWaypoint; }
    int lastWaypointCrossed() const { return _lastWaypointCrossed; }
    int controllerId() const { return _controllerId; }
    std::size_t checkpointCount() const { return _checkpoints.size(); }

    // The race clock of this car, in seconds of game time from its first EnableControls (GO).
    // Laps are timed at the checkpoint crossing that completes them.
    int boostsUsed() const { return _boostsUsed; }
    // The boost pushed the car in the last physics step; what the cameras and effects follow.
    bool boostPushing() const { return _boostPushing; }
    std::optional<float> bestLapSeconds() const { return _bestLap; }
    // Every lap completed, in order.
    const std::vector<float>& lapTimes() const { return _laps; }
    // Of the lap under way; 0 before the start, and the last lap's time once the car finished.
    float currentLapSeconds() const;
    // From the start to the crossing that completed the car's last lap; nothing before one.
    std::optional<float> lastLapEndSeconds() const { return _lastLapEnd; }

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The boost; the physics controller runs it before its own work.
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    // The car's body; a car without one is a fault of its template.
    Rigidbody& body() const;
    bool drivenByAI() const;

    Rigidbody* _rigidbody = nullptr;
    Collider* _collider = nullptr;
    IRaceCourse* _course = nullptr;
    std::vector<Transform*> _checkpoints;  // the race manager's checkpoints, in order
    int _currentWaypoint = 0;              // the next checkpoint to pass
    int _lastWaypointCrossed = -1;         // the one passed last in this lap
    float _defaultDrag = 0.0f;             // the body's drag at creation
    int _controllerId = -1;                // player number with the input mapping; −1: none
    int _finisherPosition = 0;             // finishing place; 0 while racing
    IAutoDriver* _autoDriver = nullptr;

private:
    Routine boostTimer();
    void playBoostEffects(bool on);
    // Game time now: the fixed step's during fixed updates and trigger events, else the frame's.
    double clock() const;
    void timeLap();

    int _currentLap = 0;
    float _currentSteeringAmount = 0.0f;
    float _currentGasPedalAmount = 0.0f;
    bool _isPlaying = false;
    bool _isGrounded = false;
    bool _isOnSpeedBoost = false;
    int _boostsUsed = 0;
    bool _buttonBoost = false;   // the running boost came from the button, not a zone
    bool _boostPushing = false;
    std::optional<double> _raceStart;
    double _lapStart = 0.0;
    std::optional<float> _lastLap;
    std::optional<float> _bestLap;
    std::vector<float> _laps;
    std::optional<float> _lastLapEnd;
    Event<float>::Subscription _boostClicked;
    Event<>::Subscription _accelerateClicked;
};

}  // namespace dirtline
