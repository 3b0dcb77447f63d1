#pragma once
// A kill volume: a car whose collider enters this trigger is put back on the track by its
// controller's Respawn, with an explosion left where it fell. Other colliders are ignored.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class SolidController;

class DeathGround : public Behaviour {
    DIRTLINE_COMPONENT(DeathGround)
public:
    // The effect copied, and made active, at the car's position (a particle effect template).
    GameObject* Explosion = nullptr;
    // Only for drawing the volume in an editor.
    float GizmoTransparency = 0.5f;

    void fields(FieldVisitor& v) override {
        v("Explosion", Explosion);
        v("GizmoTransparency", GizmoTransparency);
    }
    // Each car caught, just before its respawn: for tools and tests that count falls.
    Event<SolidController&> OnCarCaught;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace dirtline
