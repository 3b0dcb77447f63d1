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

    glm::vec3 currentLateralOffset{0.0f};

    void fields(FieldVisitor& v) override;

    bool IsSinglePlayerCamera() const override { return true; }
    void RefreshTargets() override;
    void CameraUpdate() override;
    void Start() override;

    Transform* target() const { return _target; }
    glm::vec3 targetPosition() const { return _targetPosition; }
    glm::vec3 targetLateralTranslation() const { return _targetLateralTranslation; }
    // Where the camera looked in its last update.
    glm::vec3 lookPoint() const { return _lookPoint; }

protected:
    Transform* _target = nullptr;
    BaseController* _baseController = nullptr;
    glm::vec3 _moveVelocityReference{0.0f};
    glm::vec3 _targetPosition{0.0f};
    glm::vec3 _targetLateralTranslation{0.0f};

private:
    glm::vec3 _lookPoint{0.0f};
};

}  // namespace dirtline
