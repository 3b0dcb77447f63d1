#pragma once
// Lays a wheel's skid marks into the scene's SkidmarksManager: once a frame, while the wheel is on
// the ground and its car slides sideways faster than MinimalSkidMarksSlideSpeed, it adds a section
// at the wheel's ground contact, darker the faster the slide (from clear at the minimal speed to
// black at MaxSkidIntensity). Anything else ends the trail.
#include "platform/scene/Component.h"

namespace dirtline {

class SkidmarksManager;
class SolidWheelBehaviour;

class SolidWheelSkidmarks : public Behaviour {
    DIRTLINE_COMPONENT(SolidWheelSkidmarks)
public:
    float MinimalSkidMarksSlideSpeed = 5.0f;
    float MaxSkidIntensity = 10.0f;        // slide speed of a full-black mark
    SkidmarksManager* SkidMarksObject = nullptr;

    void fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    int LastSkid() const { return lastSkid; }

protected:
    SolidWheelBehaviour* _wheel = nullptr;
    int lastSkid = -1;
};

}  // namespace dirtline
