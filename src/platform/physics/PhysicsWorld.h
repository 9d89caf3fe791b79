#pragma once
// The physics of one open scene, on a Bullet dynamics world. Its colliders and bodies register
// themselves while active; Step() brings the world up to the transforms, simulates one fixed step,
// writes the dynamic bodies back and then delivers the trigger contacts that began in that step.
//
// Trigger contacts: two colliders, at least one a trigger and at least one belonging to a rigid
// body (dynamic or kinematic), overlapping at the start of a step. A pair not touching at the step
// before is delivered once, after the step: first to the behaviours of the trigger's object (and of
// its body's object when that is another one) with the other collider, then the same way to the
// other side with the trigger. A pair that stays in touch does not fire again. A collider that is
// disabled, deactivated, destroyed or moved to another world loses its pairs, so touching again
// fires again. Both colliders must still be active and enabled when their turn comes; a handler
// may destroy anything.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace Engine {

class Behaviour;
class Collider;
class Rigidbody;
class Scene;
struct Ray;
struct RaycastHit;

class PhysicsWorld {
public:
    /// A world for `scene` (held weakly: the world knows when the scene is gone).
    explicit PhysicsWorld(const Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene this world belongs to, or null once that scene has been closed.
    Scene* GetScene() const;

    /// One fixed step of `dt` seconds (0.02 at 50 Hz): sync from transforms, simulate, write
    /// dynamic bodies back, collect contacts and send the trigger-enter events. Main thread.
    void Step(float dt);
    /// Brings colliders and bodies up to their transforms and settings without simulating.
    void SyncTransforms();
    /// True when colliders or settings changed since the last sync (queries sync first then).
    bool NeedsSync() const { return dirty_; }

    void SetGravity(const Vector3& gravity);

    /// Nearest hit along `ray` within `maxDistance` on the layers of `layerMask`; triggers count
    /// when `hitTriggers`. Rays starting inside a collider do not hit that collider.
    bool Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, bool hitTriggers, RaycastHit& outHit);
    /// Appends every hit along the ray (one per collider part), unsorted.
    void RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, bool hitTriggers,
                    std::vector<RaycastHit>& outHits);

    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t BodyCount() const { return bodies_.size(); }
    /// Pairs of colliders touching at the last step, of which at least one is a trigger.
    std::size_t TriggerContactCount() const { return contacts_.size(); }

    // Registration, used by the components (main thread).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void MarkDirty() { dirty_ = true; }
    /// Colliders and bodies whose object now belongs to another world's scene; the caller moves them.
    void CollectMovers(std::vector<Collider*>& colliders, std::vector<Rigidbody*>& bodies) const;

private:
    friend class Rigidbody;
    struct Bullet;

    struct ContactPair {
        std::uint64_t idA, idB;  ///< instance ids, idA < idB
        Collider* a;
        Collider* b;
        friend bool operator<(const ContactPair& l, const ContactPair& r) {
            return l.idA != r.idA ? l.idA < r.idA : l.idB < r.idB;
        }
        friend bool operator==(const ContactPair& l, const ContactPair& r) { return l.idA == r.idA && l.idB == r.idB; }
    };
    struct PendingEvent {
        Ref<Collider> a;  ///< hears first
        Ref<Collider> b;
        bool oneSided;    ///< only `a` hears (b left the world)
    };

    void SyncCollider(Collider& collider);
    void Unplace(Collider& collider);
    bool Place(Collider& collider, Rigidbody* owner, bool intoCompound, const Vector3& worldPosition,
               const Quaternion& worldRotation);
    Rigidbody* ResolveOwner(Collider& collider);
    void AddBodyToBullet(Rigidbody& body);
    void RemoveBodyFromBullet(Rigidbody& body);
    void ForgetContacts(const Collider& collider);
    void CollectContacts();
    void Dispatch(std::vector<PendingEvent>& events, bool enter);
    void Deliver(Collider& side, Collider& other, bool enter);
    /// Takes `item` out of `list` (colliders_ or bodies_) in constant time: the last entry moves
    /// into its slot and learns its new index.
    template <class T>
    static void SwapOut(std::vector<T*>& list, T& item) {
        T* last = list.back();
        list[item.listIndex_] = last;
        last->listIndex_ = item.listIndex_;
        list.pop_back();
    }

    std::shared_ptr<ObjectSlot> scene_;
    std::unique_ptr<Bullet> bt_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<ContactPair> contacts_;      ///< touching at the last step, sorted
    std::vector<ContactPair> scratchPairs_;  ///< this step's pairs while collecting
    std::vector<PendingEvent> enters_;
    std::vector<PendingEvent> exits_;        ///< ended since the last dispatch
    std::vector<PendingEvent> exitsRunning_;
    std::vector<Rigidbody*> scratchBodies_;
    std::vector<Behaviour*> scratchBehaviours_;
    std::vector<Ref<Behaviour>> receivers_;
    bool dirty_ = true;
};

}  // namespace Engine
