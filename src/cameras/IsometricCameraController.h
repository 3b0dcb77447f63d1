#pragma once
// The isometric rig: an orthographic camera that keeps the average position of the followed cars
// in view. Following a single car it looks ahead of it and zooms with its speed; following
// several it zooms out to keep them all on screen. The rig moves only its own position and the
// camera's orthographic size; its viewing angle is scene data. Both car lists are read again on
// every update, and destroyed cars are skipped.
#include <vector>

#include "cameras/CameraController.h"

namespace dirtline {

class IsometricCameraController : public CameraController {
    DIRTLINE_COMPONENT(IsometricCameraController)
public:
    bool FollowBotPlayers = false;         // also frame the AI cars when there are human cars
    float DampTime = 0.2f;                 // smooth time with several cars, seconds
    float SingleDampTime = 1.0f;           // smooth time with a single car, seconds
    float ScreenEdgeSize = 4.0f;           // margin around the cars when zooming
    float CameraMinimalSize = 6.5f;
    float CameraMaximalSingleSize = 6.5f;
    float OffsetSingleCar = 1.0f;          // look-ahead per unit of speed with a single car
    float ZoomSingleCar = 2.0f;            // orthographic size per unit of speed with a single car

    // The player's car (the first human car) stays inside the view, this share of the view's
    // half width and half height away from its edges.
    float FrameMargin = 0.25f;
    // The view is never narrower than this half width (world units), so on a portrait screen
    // it grows taller instead of losing the road ahead.
    float MinimalHalfWidth = 8.0f;
    // Scenery between the camera and the player's car, or where the car will be in FadeSeconds,
    // fades to FadedAlpha over FadeSeconds, and back once clear.
    float FadedAlpha = 0.2f;
    float FadeSeconds = 0.25f;
    // While the player's car boosts the view pulls out by this share of its size.
    float BoostPullOut = 0.12f;

    void fields(FieldVisitor& v) override;

    bool IsSinglePlayerCamera() const override { return false; }
    void RefreshTargets() override {}
    void CameraUpdate() override;

    virtual float CorrectDampTime();
    virtual void EvaluatePosition();
    virtual void EvaluateAveragePosition();
    virtual void EvaluateSize();
    virtual float EvaluateNewSize();

    glm::vec3 cameraTargetPosition() const { return _cameraTargetPosition; }
    GameObject* singleTarget() const { return _singleTarget; }

protected:
    void OnTargetRespawned() override;

    float _zoomDampSpeed = 0.0f;
    glm::vec3 _moveVelocityReference{0.0f};
    glm::vec3 _cameraTargetPosition{0.0f};
    GameObject* _singleTarget = nullptr;

private:
    static float speedOf(const GameObject& car);
    // The first human car, else nothing: the car the player must always see.
    Transform* playerCar() const;
    void keepInFrame(const Transform& car);
    void fadeScenery(const Transform& car, float dt);

    glm::vec3 _lastCarPosition{0.0f};
    float _boost = 0.0f;  // how far into the boost's pull-out, 0 to 1
    bool _snap = false;
    // The existing cars of the human list, and of the AI list when there is no human entry or
    // FollowBotPlayers is on.
    std::vector<Transform*> framedCars() const;
};

}  // namespace dirtline
