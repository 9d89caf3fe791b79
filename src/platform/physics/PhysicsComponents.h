#pragma once
// Makes the physics components known to content loading by their type names.
namespace Engine {

class ComponentRegistry;

/// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and Rigidbody.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace Engine
