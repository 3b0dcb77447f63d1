#pragma once
// The common behaviour of the race camera rigs. A rig is a scene object carrying one camera
// behaviour and a camera on itself or among its children. The race set-up fills the lists of
// cars to follow and activates one rig at a time; the active rig moves its camera at the moment
// its UpdateMode names, and an inactive rig does not update at all.
#include <optional>
#include <vector>

#include "cameras/SceneryOccluders.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class Camera;
class Image;
class SolidController;
class TrackBuilder;

// What a rig's camera shows of a car.
enum class CarSight {
    Shown,
    OutOfFrame,
    ScreenFaded,     // the screen is mostly black (a fall into water)
    BehindSurface,   // the ground, a ramp or a wall is in the way
    BehindScenery,   // a tree, rock or building that is not faded out
};

// When a rig updates; stored as an integer in scene files.
enum class UpdateType {
    PhysicsStep = 0,  // each fixed physics step, with the fixed step as elapsed time
    LateFrame = 1,    // late in each frame, after all per-frame work
    Frame = 2,        // once per frame
};

class CameraController : public Behaviour {
    DIRTLINE_COMPONENT(CameraController)
public:
    UpdateType UpdateMode = UpdateType::PhysicsStep;
    std::vector<Transform*> HumanPlayers;  // filled by the race set-up
    std::vector<Transform*> BotPlayers;    // filled by the race set-up
    bool GameHasStarted = false;           // set by the race loop at the start signal

    // The screen fades to black while the followed car falls into water, and back once it is
    // put back on the track, so the view never shows what lies under the water.
    float FallWatchDistance = 6.0f;  // water this far below a falling car starts the fade
    float FadeOutSeconds = 0.25f;
    float FadeHoldSeconds = 0.15f;   // black after the respawn, while the view catches up
    float FadeInSeconds = 0.4f;
    // A boost of the followed car eases the view into its boost look (wider, or pulled out) over
    // this time, and back out once the boost is over.
    float BoostEaseSeconds = 0.3f;

    void fields(FieldVisitor& v) override;

    // True when the rig can only follow one car.
    virtual bool IsSinglePlayerCamera() const = 0;
    void Awake() override;
    // Forgets whatever car the rig picked, so that its next update picks again from the lists.
    virtual void RefreshTargets() = 0;
    // Moves the rig; called by the update operations below according to UpdateMode.
    virtual void CameraUpdate() = 0;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // Whether the player sees `car` now: inside the frame, the screen not faded out, and a ray
    // from the camera reaching the car (its middle or its roof) before the ground or unfaded
    // scenery. Other cars are seen through.
    bool ShowsCar(const Transform& car) { return SightOf(car) == CarSight::Shown; }
    CarSight SightOf(const Transform& car);
    // How black the screen is, 0 to 1.
    float screenFade() const { return _fadeAlpha; }

    // The rig's camera; a rig without one is a scene set-up error, which ends the calling update.
    Camera& camera() const;

protected:
    // The car a single-car rig follows: the first human car, else the first AI car, else none.
    Transform* firstCar() const;
    // Elapsed time of the current update: the fixed step inside a physics step, else the frame time.
    float deltaTime() const;

    // The scene's roadside scenery, taken on first use.
    SceneryOccluders& scenery();
    // The closest hit of the track's solid surfaces (ground, ramps, walls) along the ray; cars,
    // triggers and scenery without colliders are not seen.
    std::optional<float> surfaceHit(const glm::vec3& origin, const glm::vec3& direction, float length) const;
    // The highest of the ground, a kill volume's water and the lakes' surface straight below
    // `point` (looking down from `above` over it), or nothing when there is none.
    std::optional<float> floorBelow(const glm::vec3& point, float above) const;
    // Follows `car`'s falls into water with the screen fade; call once per update.
    void watchFalls(Transform* car, float dt);
    // Called in the update after the followed car was put back on the track, while the screen is
    // black: the rig jumps to it instead of gliding over.
    virtual void OnTargetRespawned() {}
    // How far the view is into its boost look, 0 to 1, following `car`'s boost; call once per
    // update.
    float boostShare(const Transform* car, float dt);

    Camera* _camera = nullptr;

private:
    CarSight sightLine(const Transform& car, const glm::vec3& target);
    std::optional<float> waterBelow(const glm::vec3& point, float reach) const;

    SceneryOccluders _scenery;
    const TrackBuilder* _track = nullptr;
    Image* _fadeImage = nullptr;
    float _fadeAlpha = 0.0f;
    float _boostShare = 0.0f;
    float _fadeHold = 0.0f;
    const Transform* _watched = nullptr;
    float _lastHeight = 0.0f;
    bool _respawned = false;
    Event<>::Subscription _respawnSubscription;
};

}  // namespace dirtline
