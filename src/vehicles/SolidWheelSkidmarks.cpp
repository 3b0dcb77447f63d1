#include "vehicles/SolidWheelSkidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "vehicles/SkidmarksManager.h"
#include "vehicles/SolidController.h"
#include "vehicles/SolidWheelBehaviour.h"

namespace dirtline {

void SolidWheelSkidmarks::fields(FieldVisitor& v) {
    v("MinimalSkidMarksSlideSpeed", MinimalSkidMarksSlideSpeed);
    v("MaxSkidIntensity", MaxSkidIntensity);
    v("SkidMarksObject", SkidMarksObject);
}

void SolidWheelSkidmarks::Start() {
    // Car templates cannot point into a scene: without a manager set, the scene's one is used.
    if (!SkidMarksObject) SkidMarksObject = engine().FindObjectOfType<SkidmarksManager>();
    if (!SkidMarksObject) Log::warning("This class needs a SkidmarksManager in the scene. Please add one.");
    _wheel = gameObject().GetComponent<SolidWheelBehaviour>();
    if (!_wheel)
        Log::error("SolidWheelSkidmarks on '" + gameObject().path() + "' has no SolidWheelBehaviour beside it; it lays no marks");
    lastSkid = -1;
}

void SolidWheelSkidmarks::Update() {
    if (!SkidMarksObject || !_wheel || !_wheel->VehicleController) return;
    const float slide = std::abs(_wheel->VehicleController->SlideSpeed());
    if (_wheel->IsGrounded() && slide > MinimalSkidMarksSlideSpeed) {
        const RaycastHit& hit = _wheel->PhysicsHit();
        // The mark fades in from nothing at the minimal slide speed to full black at
        // MaxSkidIntensity, so a trail never starts with a hard edge (7.5 of 5..10: half dark).
        const float range = std::max(MaxSkidIntensity - MinimalSkidMarksSlideSpeed, 1e-3f);
        const float intensity = std::clamp((slide - MinimalSkidMarksSlideSpeed) / range, 0.0f, 1.0f);
        lastSkid = SkidMarksObject->AddSkidMark(hit.point, hit.normal, intensity, lastSkid);
    } else {
        lastSkid = -1;
    }
}

}  // namespace dirtline
