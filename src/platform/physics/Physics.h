#pragma once
// The physics of every open scene: one PhysicsWorld per scene, stepped together, and the queries
// the game asks (ray casts against layer masks). Objects kept across scene loads take part in the
// world of the active scene (the first open one), or in a world of their own while no scene is
// open. Main thread only, except the bakes declared in ConvexBake.h.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

class GameObject;
class PhysicsWorld;
class Scene;
class Transform;

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction : std::int32_t {
    UseGlobal,  ///< as Physics::QueriesHitTriggers() says (default: yes)
    Ignore,     ///< never
    Collide,    ///< always
};

/// What a ray hit.
struct RaycastHit {
    /// Hit point in world space.
    Vector3 point{0, 0, 0};
    /// Surface normal at the hit, unit length, world space.
    Vector3 normal{0, 0, 0};
    /// Distance from the ray's origin (units).
    float distance = 0.0f;
    /// The collider hit; reads empty once it is destroyed.
    Ref<Collider> collider;
    /// Its rigid body, empty for a static collider.
    Ref<Rigidbody> rigidbody;

    /// Transform of the hit collider's object (null once it is gone).
    Transform* GetTransform() const;
};

class Physics {
public:
    /// The fixed step the frame loop runs physics with (50 Hz).
    static constexpr float kFixedTimeStep = 0.02f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    /// Rays are cut to this length (units) when asked for more, infinity included.
    static constexpr float kMaxRayDistance = 100000.0f;

    /// Gravity of every world, units/s²; default (0, -9.81, 0).
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    /// What QueryTriggerInteraction::UseGlobal means; default true (queries hit triggers).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// One fixed step of `dt` seconds for every world, each followed by its trigger-enter events.
    /// Also moves colliders whose objects changed scene, and drops worlds of closed scenes.
    static void Simulate(float dt);
    /// Brings every world up to the transforms without simulating (queries do this themselves
    /// only for colliders added or changed through their setters since the last step).
    static void SyncTransforms();

    /// Casts a ray from `origin` along `direction` (need not be unit length) and reports the
    /// nearest hit within `maxDistance` on the layers of `layerMask`.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& outHit,
                        float maxDistance = kInfinity, LayerMask layerMask = Layers::kDefaultRaycast,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& outHit, float maxDistance = kInfinity,
                        LayerMask layerMask = Layers::kDefaultRaycast,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether anything is hit, without the hit record.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        LayerMask layerMask = Layers::kDefaultRaycast,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first, into `outHits` (cleared first). Returns the count.
    static std::size_t RaycastAll(const Ray& ray, std::vector<RaycastHit>& outHits, float maxDistance = kInfinity,
                                  LayerMask layerMask = Layers::kDefaultRaycast,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// The world of `scene`, made on first use.
    static PhysicsWorld& WorldOf(const Scene& scene);
    /// The world a component on `object` belongs in (see the top of this file).
    static PhysicsWorld& HomeWorld(const GameObject& object);
    /// Number of worlds alive (closed scenes' worlds go at the next Simulate).
    static std::size_t WorldCount();
    /// Bumped whenever a rigid body appears or goes, so colliders re-find their owner.
    static std::uint64_t BodyGeneration();
    static void BumpBodyGeneration();
};

}  // namespace Engine
