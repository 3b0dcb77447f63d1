#pragma once
// A rig at a fixed world height above one car, offset from it along the world's x and z axes and
// looking at it. With MouseController on, dragging with the primary mouse button moves the
// offset: the longer the mouse is held away from where the drag began, the further it moves.
// Scene and template files may use it; no shipped scene does yet.
#include "cameras/CameraController.h"

namespace dirtline {

class ParallelCamera : public CameraController {
    DIRTLINE_COMPONENT(ParallelCamera)
public:
    bool MouseController = false;
    float DragSpeed = 2.0f;  // offset change per screen width dragged, per update
    float Height = 35.0f;    // the rig's world height
    float XOffset = 0.0f;    // from the car along the world's x
    float ZOffset = -35.0f;  // from the car along the world's z
    glm::vec3 dragOrigin{0.0f};  // screen position where the current drag began

    void fields(FieldVisitor& v) override;

    bool IsSinglePlayerCamera() const override { return true; }
    void RefreshTargets() override { _target = nullptr; }
    void CameraUpdate() override;
    virtual void UpdateMouseController();

    Transform* target() const { return _target; }

protected:
    Transform* _target = nullptr;

private:
    // The input reports the button held, not when it went down, to the rig: a drag begins at
    // the first update that finds the button held after one that did not.
    bool _buttonWasHeld = false;
};

}  // namespace dirtline
