#pragma once
// The 3D chase camera: the rig's camera sits behind and above one car and looks at a point above
// it that shifts sideways with the car's steering. The offsets use the car's own axes, so the
// camera's position follows the car's pitch and roll, while its view stays upright.
#include "cameras/CameraController.h"

namespace dirtline {

class BaseController;

class ThirdPersonCameraController : public CameraController {
    DIRTLINE_COMPONENT(ThirdPersonCameraController)
public:
    float Distance = 5.5f;            // behind the car
    float Height = 2.5f;              // above the car
    float DampingPosition = 0.02f;    // smooth time of the position, seconds
    float DampingSteering = 0.5f;     // rate at which the look point follows the steering
    float SteeringOffset = 5.0f;      // sideways shift of the look point at full steering
    float TargetLookUpOffset = 2.0f;  // height of the look point above the car

    // Scenery or ground between the car and the camera pulls the camera in toward a point this
    // far above the car, stopping short of the obstacle by CollisionMargin, never nearer than
    // MinimalDistance; and the camera stays GroundClearance above the ground and the water.
    float PivotHeight = 1.2f;
    float CollisionMargin = 0.4f;
    float MinimalDistance = 1.5f;
    float GroundClearance = 0.6f;
    // On a narrow (portrait) screen the view widens until it is this wide, up to MaximalFieldOfView
    // high, so the road ahead still shows; both in degrees.
    float MinimalHorizontalFieldOfView = 60.0f;
    float MaximalFieldOfView = 100.0f;
    // Of the height a narrow screen adds, this share is spent below the usual view rather than
    // above it, so the widened view shows road rather than sky.
    float WidenedViewLooksDown = 0.6f;
    // The look point's shift with the steering stays within this share of the view's half width
    // (at the car's distance), so the car stays in a narrow view.
    float SteeringShiftInView = 0.85f;
    // Degrees the view widens by while the car boosts, so the speed shows; on top of the widening
    // for a narrow screen.
    float BoostFieldOfView = 10.0f;

    glm::vec3 currentLateralOffset{0.0f};

    void fields(FieldVisitor& v) override;

    bool IsSinglePlayerCamera() const override { return true; }
    void RefreshTargets() override;
    void CameraUpdate() override;
    void Start() override;
    void Awake() override;

    Transform* target() const { return _target; }
    glm::vec3 targetPosition() const { return _targetPosition; }
    glm::vec3 targetLateralTranslation() const { return _targetLateralTranslation; }
    // Where the camera looked in its last update.
    glm::vec3 lookPoint() const { return _lookPoint; }

protected:
    void OnTargetRespawned() override;

    Transform* _target = nullptr;
    BaseController* _baseController = nullptr;
    glm::vec3 _moveVelocityReference{0.0f};
    glm::vec3 _targetPosition{0.0f};
    glm::vec3 _targetLateralTranslation{0.0f};

private:
    // Keeps the camera's view of the car clear and the camera above the ground and the water.
    glm::vec3 clearView(const Transform& car, glm::vec3 position);
    void widenForScreen(float boost);

    glm::vec3 _lookPoint{0.0f};
    float _fieldOfView = 60.0f;  // the camera's own, for screens wide enough
    float _extraPitch = 0.0f;    // degrees down, on a widened view
    bool _snap = false;
};

}  // namespace dirtline
