/*
 * Keeps the list of physics worlds and passes each global call on to them: stepping, syncing,
 * gravity and ray casts all loop over one shared registry. WorldOf makes a world on demand, and
 * HomeWorld picks the one an object belongs in. Simulate first moves components to their current
 * home world and then drops emptied worlds, so a closed scene's world can go in the same call that
 * moves its last objects out. Ray queries ask the worlds in turn and merge the answers by
 * distance.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/ConvexBake.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

namespace {

struct Registry {
    // Held by pointer so that growing the list leaves each world at its address; components keep
    // raw pointers to their world.
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    // Starts at 1 because colliders use generation 0 to mean "owner not looked up yet".
    std::uint64_t bodyGeneration = 1;
    std::vector<Collider*> movingColliders;
    std::vector<Rigidbody*> movingBodies;
};

// Never destroyed: components of engine objects that outlive static destruction still find it.
Registry& State() {
    static Registry* registry = new Registry;
    return *registry;
}

bool HitsTriggers(QueryTriggerInteraction triggers) {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        case QueryTriggerInteraction::UseGlobal: break;
    }
    return State().queriesHitTriggers;
}

// Objects whose scene changed (kept across loads, moved to another scene) change world here.
void MoveChangedScenes() {
    Registry& r = State();
    r.movingColliders.clear();
    r.movingBodies.clear();
    // Walked by index, since CollectMovers asks HomeWorld, which may append a world and reallocate
    // the list. Movers are gathered before any is moved, because moving edits the lists being
    // read.
    for (std::size_t i = 0; i < r.worlds.size(); ++i) r.worlds[i]->CollectMovers(r.movingColliders, r.movingBodies);
    for (Rigidbody* b : r.movingBodies) {
        b->World()->RemoveBody(*b);
        Physics::HomeWorld(b->GetGameObject()).AddBody(*b);
    }
    for (Collider* c : r.movingColliders) {
        c->World()->RemoveCollider(*c);
        Physics::HomeWorld(c->GetGameObject()).AddCollider(*c);
    }
    // Makes the owner each collider has cached stale, so the next sync searches again.
    if (!r.movingBodies.empty()) Physics::BumpBodyGeneration();
}

void DropClosedWorlds() {
    auto& worlds = State().worlds;
    std::erase_if(worlds, [](const std::unique_ptr<PhysicsWorld>& w) {
        // A closed scene's world stays while it holds any component, as those still point to it.
        return w->GetScene() == nullptr && w->ColliderCount() == 0 && w->BodyCount() == 0;
    });
}

}  // namespace

Transform* RaycastHit::GetTransform() const {
    Collider* c = collider.Get();
    return c ? &c->GetTransform() : nullptr;
}

Vector3 Physics::Gravity() { return State().gravity; }

void Physics::SetGravity(const Vector3& gravity) {
    State().gravity = gravity;
    // Only existing worlds need telling; a new one reads the stored gravity in its constructor.
    for (auto& w : State().worlds) w->SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() { return State().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) { State().queriesHitTriggers = hit; }

void Physics::Simulate(float dt) {
    MoveChangedScenes();
    DropClosedWorlds();
    Detail::PruneBakes();
    auto& worlds = State().worlds;
    // Trigger handlers may open worlds; those step from the next call on.
    const std::size_t count = worlds.size();
    // The second bound covers a list that got shorter while handlers ran.
    for (std::size_t i = 0; i < count && i < worlds.size(); ++i) worlds[i]->Step(dt);
}

void Physics::SyncTransforms() {
    MoveChangedScenes();
    for (auto& w : State().worlds) w->SyncTransforms();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& outHit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    if (glm::length(ray.direction) == 0.0f) return false;
    const bool hitTriggers = HitsTriggers(triggers);
    bool found = false;
    RaycastHit hit;
    for (auto& w : State().worlds) {
        if (!w->Raycast(ray, maxDistance, layerMask, hitTriggers, hit)) continue;
        // The found flag keeps the caller's old distance out of the comparison. With hits at 7, 4
        // and 9 in three worlds, 7 is written, 4 replaces it and 9 is dropped.
        if (!found || hit.distance < outHit.distance) outHit = hit;
        found = true;
    }
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& outHit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), outHit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::size_t Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& outHits, float maxDistance, LayerMask layerMask,
                                QueryTriggerInteraction triggers) {
    outHits.clear();
    if (glm::length(ray.direction) == 0.0f) return 0;
    const bool hitTriggers = HitsTriggers(triggers);
    for (auto& w : State().worlds) w->RaycastAll(ray, maxDistance, layerMask, hitTriggers, outHits);
    // Worlds append their hits one after another in no order of distance, so sorting has to wait
    // for the last one.
    std::sort(outHits.begin(), outHits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return outHits.size();
}

PhysicsWorld& Physics::WorldOf(const Scene& scene) {
    auto& worlds = State().worlds;
    for (auto& w : worlds) {
        if (w->GetScene() == &scene) return *w;
    }
    worlds.push_back(std::make_unique<PhysicsWorld>(scene));
    return *worlds.back();
}

PhysicsWorld& Physics::HomeWorld(const GameObject& object) {
    Scene* scene = object.GetScene();
    if (SceneManager::HasInstance()) {
        SceneManager& manager = SceneManager::Instance();
        // With no active scene the persistent scene is kept, which gives its objects their own
        // world. The object must be in a scene, because the pointer is dereferenced below.
        if (scene == &manager.PersistentScene() && manager.ActiveScene()) scene = manager.ActiveScene();
    }
    return WorldOf(*scene);
}

std::size_t Physics::WorldCount() { return State().worlds.size(); }

std::uint64_t Physics::BodyGeneration() { return State().bodyGeneration; }

void Physics::BumpBodyGeneration() { ++State().bodyGeneration; }

}  // namespace Engine
