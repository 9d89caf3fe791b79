/*
 * Hands the four collider types and the rigid body type to the given registry, which must have
 * them before content that names them is loaded.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<MeshCollider>();
    registry.Register<Rigidbody>();
}

}  // namespace Engine
