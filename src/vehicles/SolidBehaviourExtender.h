#pragma once
// The base of a solid car's add-on behaviours (sounds, smoke, particles). Before its first frame
// it finds the car's SolidController and listens to its collisions; subclasses supply Update and
// may override Initialization and OnVehicleCollisionEnter. The subscription ends with this
// behaviour, so a destroyed add-on is never called.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace dirtline {

class SolidController;

class SolidBehaviourExtender : public Behaviour {
public:
    void Start() override;
    void Update() override = 0;

protected:
    virtual void Initialization() {}
    virtual void OnVehicleCollisionEnter(const Collision&) {}

    SolidController* _controller = nullptr;

private:
    Event<const Collision&>::Subscription _contact;
};

}  // namespace dirtline
