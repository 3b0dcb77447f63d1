#include "race/DeathGround.h"

#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/SolidController.h"

namespace dirtline {

void DeathGround::OnTriggerEnter(Collider& other) {
    // A car's collider may sit on a child of the object that carries its body and controller.
    Rigidbody* body = other.attachedRigidbody();
    GameObject& owner = body ? body->gameObject() : other.gameObject();
    auto* car = owner.GetComponentInParent<SolidController>();
    if (!car) return;
    OnCarCaught.Invoke(*car);
    if (Explosion) {
        GameObject& effect = engine().Instantiate(*Explosion, car->transform().position(), glm::quat(1, 0, 0, 0));
        effect.SetActive(true);
    }
    car->Respawn();
}

}  // namespace dirtline
