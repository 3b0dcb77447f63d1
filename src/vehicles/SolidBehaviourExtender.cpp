#include "vehicles/SolidBehaviourExtender.h"

#include <stdexcept>

#include "platform/scene/GameObject.h"
#include "vehicles/SolidController.h"

namespace dirtline {

void SolidBehaviourExtender::Start() {
    // Add-ons sit on the car or on one of its parts.
    _controller = gameObject().GetComponentInParent<SolidController>();
    if (!_controller) throw std::runtime_error("'" + gameObject().name() + "' is not part of a car with a SolidController");
    _contact = _controller->OnContactWithOther.Subscribe([this](const Collision& c) { OnVehicleCollisionEnter(c); });
    Initialization();
}

}  // namespace dirtline
