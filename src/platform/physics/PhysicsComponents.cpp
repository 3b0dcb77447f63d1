/*
 * Adds the rigid body component and the five collider types to the given registry, one call for
 * each type and in a fixed order.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"

namespace dirtline {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<Rigidbody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<HeightFieldCollider>();
}

}  // namespace dirtline
