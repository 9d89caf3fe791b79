/*
 * Runs the colliders and rigid bodies of one scene on a Bullet world. Adding a collider only lists
 * it; SyncTransforms places it later, at the start of Step or before a query when dirty_ is set.
 * Solid colliders under a body become children of its compound shape, while triggers and colliders
 * without a body get collision objects of their own. Step then simulates, copies poses back to the
 * transforms, compares trigger contacts with those of the previous step and delivers exits before
 * enters. User indices and pointers stored on Bullet objects lead back to the components.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/TriggerExitReceiver.h"

namespace Engine {

using Detail::FromBt;
using Detail::ToBt;

namespace {

// Bullet's lists of touching pairs grow by doubling the first time more things touch than ever
// before. They are made this big with the world, so such a frame takes nothing from the heap.
constexpr int kTouchingPairs = 1024;

// Derives from Bullet's dispatcher to reach its manifold list, which is a protected member.
class ReservingDispatcher final : public btCollisionDispatcher {
public:
    explicit ReservingDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(kTouchingPairs);
    }
};

// The pair cache keeps its capacity, and the hash table sized with it, when pairs go: adding as
// many stand-in pairs as it should hold and removing them again leaves it that big.
void ReservePairs(btOverlappingPairCache& cache, btDispatcher& dispatcher, int pairs) {
    const btVector3 zero(0, 0, 0);
    // Group and mask of -1 have every bit set, so the cache's filter test does not turn the pairs
    // away.
    std::vector<btBroadphaseProxy> proxies(static_cast<std::size_t>(pairs) + 1, btBroadphaseProxy(zero, zero, nullptr, -1, -1));
    // The cache tells pairs apart by these ids, so they must differ. For 1024 pairs there are 1025
    // proxies with ids 1 to 1025, and the first is paired with each of the others.
    for (int i = 0; i <= pairs; ++i) proxies[static_cast<std::size_t>(i)].m_uniqueId = i + 1;
    for (int i = 1; i <= pairs; ++i) cache.addOverlappingPair(&proxies[0], &proxies[static_cast<std::size_t>(i)]);
    // The pairs must be gone before the local proxies are, or the cache would keep pointers to
    // freed memory.
    for (int i = 1; i <= pairs; ++i) cache.removeOverlappingPair(&proxies[0], &proxies[static_cast<std::size_t>(i)], &dispatcher);
}

}  // namespace

// Member order matters: the dispatcher takes the config, and the world takes pointers to all the
// others. Being declared last, the world is built after them and destroyed before them.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    ReservingDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    Bullet() { ReservePairs(*broadphase.getOverlappingPairCache(), dispatcher, kTouchingPairs); }
};

namespace {

// Hits closer than this fraction of the ray start inside the collider, which a ray does not see.
constexpr btScalar kInsideFraction = 1e-7f;

bool IsTriggerObject(const btCollisionObject* o) {
    // Body objects carry another user index, so they do not count here; the parts in a compound
    // are solid colliders only.
    return o->getUserIndex() == Detail::kColliderObject && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

struct RayFilter {
    LayerMask mask;
    bool hitTriggers;
    bool Accepts(const Collider& c) const {
        return (hitTriggers || !c.IsTrigger()) && mask.Contains(c.GetGameObject().Layer());
    }
};

// A hit on a compound body names its part by child index in the local shape info.
Collider* ColliderOfHit(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    // A collider with its own object is found directly through the pointer Place stored there.
    if (object->getUserIndex() == Detail::kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != Detail::kBodyObject || !info) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    const int child = info->m_triangleIndex;
    // A null result makes the hit callbacks skip the hit.
    if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
    // Place sets this pointer on the shape before it joins the compound.
    return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
}

// Turns objects away before the costly shape test. A body always passes, because its parts may lie
// on different layers, and addSingleResult filters them once the part is known.
bool NeedsRayTest(const btBroadphaseProxy* proxy, const RayFilter& filter) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == Detail::kColliderObject) {
        return filter.Accepts(*static_cast<const Collider*>(object->getUserPointer()));
    }
    return object->getUserIndex() == Detail::kBodyObject;  // parts are filtered one by one
}

Vector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    // Bullet reports the normal either in world space or in the object's frame; the latter needs
    // only the object's rotation.
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return Normalized(FromBt(n));
}

struct ClosestHit final : btCollisionWorld::RayResultCallback {
    RayFilter filter;
    Collider* collider = nullptr;
    Vector3 normal{0, 0, 0};
    explicit ClosestHit(RayFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return NeedsRayTest(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOfHit(r.m_collisionObject, r.m_localShapeInfo);
        // Returning the fraction unchanged ignores this hit and leaves the ray as long as it was,
        // so colliders behind it can still be found.
        if (!c || !filter.Accepts(*c) || r.m_hitFraction <= kInsideFraction) return m_closestHitFraction;
        // The closest fraction starts at 1, so a first hit exactly at the ray's end would fail a
        // plain comparison; it is kept because no collider is set yet.
        if (r.m_hitFraction >= m_closestHitFraction && collider) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = WorldNormal(r, normalInWorldSpace);
        // Returning the new fraction lets Bullet cut the ray there and skip what lies farther
        // away.
        return r.m_hitFraction;
    }
};

struct AllHits final : btCollisionWorld::RayResultCallback {
    RayFilter filter;
    Ray ray;
    float length;
    std::vector<RaycastHit>& out;
    AllHits(RayFilter f, const Ray& r, float len, std::vector<RaycastHit>& o) : filter(f), ray(r), length(len), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return NeedsRayTest(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOfHit(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || !filter.Accepts(*c) || r.m_hitFraction <= kInsideFraction) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;  // marks the callback as having hit
        RaycastHit& hit = out.emplace_back();
        // Fractions run over the cut ray: 0.2 of a 50 unit ray is a distance of 10.
        hit.distance = r.m_hitFraction * length;
        hit.point = ray.GetPoint(hit.distance);
        hit.normal = WorldNormal(r, normalInWorldSpace);
        hit.collider = c;
        hit.rigidbody = c->AttachedRigidbody();
        // The fraction is never lowered here, so the ray keeps its full length and farther
        // colliders are reported too.
        return m_closestHitFraction;
    }
};

// Mixes the addresses of the transform and all its ancestors in order. A new parent at any level
// changes the result, which lets ResolveOwner notice reparenting without searching for components.
std::uint64_t ChainHash(const Transform& t) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->Parent()) h = (h ^ reinterpret_cast<std::uintptr_t>(p)) * 1099511628211ull;
    return h;
}

// Pose of a point of `from`'s local space in the frame of `body` (its position and rotation,
// without its scale), from local values only, so that it does not drift as the body moves.
void PoseInBody(const Transform& from, const Vector3& localPoint, const Transform& body, Vector3& outPosition,
                Quaternion& outRotation) {
    Vector3 p = localPoint;
    Quaternion r = IdentityRotation();
    const Transform* t = &from;
    // Each level applies scale, then rotation, then translation. Offset (1,0,0) on a child with
    // scale 2, no rotation and local position (0,3,0) gives (2,3,0). If `from` is the body itself,
    // the loop does not run and the offset stays as it is.
    for (; t && t != &body; t = t->Parent()) {
        p = t->LocalRotation() * (t->LocalScale() * p) + t->LocalPosition();
        r = t->LocalRotation() * r;
    }
    // The compound has no scale of its own, so the body's scale is multiplied into the position:
    // with a body scale of 2, (2,3,0) becomes (4,6,0).
    outPosition = body.LossyScale() * p;
    outRotation = r;
}

}  // namespace

// Stores the scene's slot rather than the scene, so GetScene can return null after the scene has
// gone.
PhysicsWorld::PhysicsWorld(const Scene& scene) : scene_(scene.Slot()), bt_(std::make_unique<Bullet>()) {
    bt_->world.setGravity(ToBt(Physics::Gravity()));
    colliders_.reserve(256);
    bodies_.reserve(64);
    contacts_.reserve(64);
    scratchPairs_.reserve(64);
    enters_.reserve(32);
    exits_.reserve(32);
    exitsRunning_.reserve(32);
    receivers_.reserve(16);
    scratchBehaviours_.reserve(16);
}

// Colliders go first, while the bodies whose compounds hold them are still registered. Exits
// queued on the way are not delivered, as no step follows.
PhysicsWorld::~PhysicsWorld() {
    // Anything still registered leaves Bullet before the world goes.
    while (!colliders_.empty()) RemoveCollider(*colliders_.back());
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
}

Scene* PhysicsWorld::GetScene() const { return scene_ ? static_cast<Scene*>(scene_->object) : nullptr; }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    bt_->world.setGravity(ToBt(gravity));
    // Bullet's setGravity also writes the new value into bodies in the world, so each body's own
    // flags are applied again afterwards.
    for (Rigidbody* b : bodies_) b->ApplyFlags();
}

// Registration

void PhysicsWorld::AddCollider(Collider& collider) {
    collider.world_ = this;
    collider.listIndex_ = colliders_.size();
    // These resets force a full build at the next sync: generation 0 matches no real generation,
    // and an empty key counts as a stale shape. Nothing enters Bullet until then.
    collider.placed_ = false;
    collider.body_ = nullptr;
    collider.ownerGeneration_ = 0;
    collider.builtKey_ = ColliderShapeKey{};
    colliders_.push_back(&collider);
    dirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    // Makes a second removal, or one asked of the wrong world, do nothing.
    if (collider.world_ != this) return;
    // Must run while body_ is still set, since Unplace finds the compound through it.
    Unplace(collider);
    ForgetContacts(collider);
    SwapOut(colliders_, collider);
    collider.world_ = nullptr;
    collider.body_ = nullptr;
    collider.ownerGeneration_ = 0;
    dirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    body.world_ = this;
    body.listIndex_ = bodies_.size();
    bodies_.push_back(&body);
    const Transform& t = body.GetTransform();
    // Records the transform's pose as the one last synced, before PushPose hands it to Bullet.
    body.syncPosition_ = t.Position();
    body.syncRotation_ = t.Rotation();
    body.massDirty_ = true;
    body.UpdateMassProperties();
    body.PushPose(true);
    AddBodyToBullet(body);
    // Comes after the body is added, because Bullet gives a dynamic body the world's gravity at
    // that moment.
    body.ApplyFlags();
    dirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.world_ != this) return;
    // Parts and riding triggers find their new owner at the next sync.
    for (Collider* c : colliders_) {
        // Covers both compound parts and riding triggers. They are unplaced while the body is
        // still in Bullet, and generation 0 forces a new owner search.
        if (c->body_ == &body) {
            Unplace(*c);
            c->body_ = nullptr;
            c->ownerGeneration_ = 0;
        }
    }
    RemoveBodyFromBullet(body);
    SwapOut(bodies_, body);
    body.world_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::AddBodyToBullet(Rigidbody& body) {
    if (body.inBulletWorld_) return;
    // Bodies meet both groups. Static colliders list only the body group in their mask, so two
    // static colliders are never paired.
    bt_->world.addRigidBody(body.body_.get(), Detail::kBodyGroup, Detail::kStaticGroup | Detail::kBodyGroup);
    body.inBulletWorld_ = true;
}

void PhysicsWorld::RemoveBodyFromBullet(Rigidbody& body) {
    if (!body.inBulletWorld_) return;
    bt_->world.removeRigidBody(body.body_.get());
    body.inBulletWorld_ = false;
}

void PhysicsWorld::CollectMovers(std::vector<Collider*>& colliders, std::vector<Rigidbody*>& bodies) const {
    for (Rigidbody* b : bodies_) {
        // Only notes the movers; the caller changes the lists after every world has been asked.
        if (&Physics::HomeWorld(b->GetGameObject()) != this) bodies.push_back(b);
    }
    for (Collider* c : colliders_) {
        if (&Physics::HomeWorld(c->GetGameObject()) != this) colliders.push_back(c);
    }
}

// Placement

Rigidbody* PhysicsWorld::ResolveOwner(Collider& collider) {
    const Transform& transform = collider.GetTransform();
    const std::uint64_t hash = ChainHash(transform);
    const std::uint64_t generation = Physics::BodyGeneration();
    // Both parts are needed: the hash catches a changed parent chain, the generation a body added
    // or removed on an unchanged chain.
    if (hash == collider.ownerChainHash_ && generation == collider.ownerGeneration_) return collider.body_;
    Rigidbody* owner = nullptr;
    for (const Transform* t = &transform; t; t = t->Parent()) {
        auto* body = t->GetGameObject().GetComponent<Rigidbody>();
        // The nearest body wins, starting with the collider's own object. A body not registered in
        // this world is passed over and the search goes on upwards.
        if (body && body->world_ == this) {
            owner = body;
            break;
        }
    }
    collider.ownerChainHash_ = hash;
    collider.ownerGeneration_ = generation;
    return owner;
}

void PhysicsWorld::Unplace(Collider& collider) {
    if (!collider.placed_) return;
    if (collider.inCompound_) {
        if (collider.body_) collider.body_->RemoveChild(collider);
        // The compound has changed, so its bounds in the broadphase are refreshed.
        if (collider.body_ && collider.body_->inBulletWorld_) bt_->world.updateSingleAabb(collider.body_->body_.get());
    } else if (collider.object_) {
        // Taken out of the world before it is freed, because Bullet holds only a raw pointer to
        // it.
        bt_->world.removeCollisionObject(collider.object_.get());
        collider.object_.reset();
    }
    collider.placed_ = false;
    collider.inCompound_ = false;
}

// Puts an unplaced collider into its owner's compound or gives it an object of its own. The
// compound case needs an owner and ignores the world pose. Without a shape it records the owner
// and returns false.
bool PhysicsWorld::Place(Collider& collider, Rigidbody* owner, bool intoCompound, const Vector3& worldPosition,
                         const Quaternion& worldRotation) {
    collider.body_ = owner;
    if (!collider.shape_) return false;
    // ColliderOfHit reads this to name the part of a compound that was hit.
    collider.shape_->setUserPointer(&collider);
    if (intoCompound) {
        Vector3 position;
        Quaternion rotation;
        PoseInBody(collider.GetTransform(), collider.ShapeOffset(), owner->GetTransform(), position, rotation);
        owner->AddChild(collider, position, rotation);
        collider.inCompound_ = true;
    } else {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(collider.shape_.get());
        object->setUserPointer(&collider);
        object->setUserIndex(Detail::kColliderObject);
        // Bullet still reports contacts for such an object but does not push anything apart
        // because of it.
        int flags = collider.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (owner) {
            // A trigger riding on a body: moved by us every step, never by the solver.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            // Keeps the rider from falling asleep, so it goes on being tested for contacts.
            object->forceActivationState(DISABLE_DEACTIVATION);
            // Without this a trigger would keep touching the very body that carries it.
            object->setIgnoreCollisionCheck(owner->body_.get(), true);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        object->setCollisionFlags(flags);
        object->setWorldTransform(ToBt(worldPosition, worldRotation));
        const int group = owner ? Detail::kBodyGroup : Detail::kStaticGroup;
        // A riding trigger is filtered like a body, so it meets static colliders as well. A static
        // trigger meets bodies and riding triggers only.
        const int mask = owner ? (Detail::kStaticGroup | Detail::kBodyGroup) : Detail::kBodyGroup;
        bt_->world.addCollisionObject(object.get(), group, mask);
        collider.object_ = std::move(object);
        // Remembered so that SyncCollider can tell whether the object has to move.
        collider.posePosition_ = worldPosition;
        collider.poseRotation_ = worldRotation;
    }
    collider.placed_ = true;
    return true;
}

// Brings one collider up to date. A change of shape, owner or kind of placement takes it out and
// places it afresh; otherwise only a changed pose is passed on.
void PhysicsWorld::SyncCollider(Collider& collider) {
    const Transform& transform = collider.GetTransform();
    const Vector3 scale = transform.LossyScale();
    Rigidbody* owner = ResolveOwner(collider);
    const bool intoCompound = owner && !collider.isTrigger_;

    ColliderShapeKey key;
    collider.WriteShapeKey(scale, key);
    // A key count of 0 marks a shape that has not been built since the collider was added.
    const bool shapeStale = collider.builtKey_.count == 0 || !(key == collider.builtKey_);

    // Switching a body's part to a trigger turns intoCompound from true to false, so it leaves the
    // compound and gets its own object.
    if (shapeStale || !collider.placed_ || owner != collider.body_ || intoCompound != collider.inCompound_) {
        // Comes before the shape is replaced, because Bullet still points at the old one.
        Unplace(collider);
        if (shapeStale) {
            collider.shape_ = collider.BuildShape(scale);
            // Stored even when no shape came out, so an unchanged, non-empty key does not repeat
            // the build at every sync.
            collider.builtKey_ = key;
            collider.massVolume_ = 0.0f;
            collider.massCentroid_ = Vector3(0);
            if (collider.shape_) collider.MassShape(scale, collider.massVolume_, collider.massCentroid_);
        }
        if (!collider.shape_) {
            collider.body_ = owner;
            return;
        }
        // Zero is only a filler for the compound case, where Place works out the pose itself.
        const Vector3 position = intoCompound ? Vector3(0) : transform.TransformPoint(collider.ShapeOffset());
        Place(collider, owner, intoCompound, position, transform.Rotation());
        return;
    }

    if (intoCompound) {
        Vector3 position;
        Quaternion rotation;
        PoseInBody(transform, collider.ShapeOffset(), owner->GetTransform(), position, rotation);
        // The pose comes from local values, so a part that keeps its place on a moving body
        // compares equal and the compound is left alone.
        if (position != collider.posePosition_ || rotation != collider.poseRotation_) owner->UpdateChild(collider, position, rotation);
    } else {
        const Vector3 position = transform.TransformPoint(collider.ShapeOffset());
        const Quaternion rotation = transform.Rotation();
        // A collider that has not moved costs no bounds update.
        if (position != collider.posePosition_ || rotation != collider.poseRotation_) {
            collider.object_->setWorldTransform(ToBt(position, rotation));
            bt_->world.updateSingleAabb(collider.object_.get());
            collider.posePosition_ = position;
            collider.poseRotation_ = rotation;
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    // Body poses are noted first, colliders are placed next, and mass and pose go to Bullet last,
    // because placing colliders is what changes the parts, volumes and centroids.
    for (Rigidbody* b : bodies_) {
        const Transform& t = b->GetTransform();
        b->syncPosition_ = t.Position();
        b->syncRotation_ = t.Rotation();
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (Rigidbody* b : bodies_) {
        bool reshaped = false;
        if (b->massDirty_) {
            b->UpdateMassProperties();
            reshaped = true;
        }
        b->PushPose(reshaped);
        // Done for every body in Bullet, since its pose or its parts may have changed above.
        if (b->inBulletWorld_) bt_->world.updateSingleAabb(b->body_.get());
    }
    dirty_ = false;
}

// Stepping

void PhysicsWorld::Step(float dt) {
    SyncTransforms();
    // With a dt of 0 nothing is simulated, but transforms are still synced and trigger events
    // still go out.
    if (dt > 0.0f) {
        for (Rigidbody* b : bodies_) b->ApplyDamping(dt);
        // Zero substeps makes Bullet advance by exactly dt in one go, with no time carried over to
        // the next call.
        bt_->world.stepSimulation(dt, 0);
    }

    // Parents before children, so that a body under another body keeps its own simulated pose.
    std::vector<Rigidbody*>& moved = scratchBodies_;
    moved.clear();
    for (Rigidbody* b : bodies_) {
        // Kinematic and sleeping bodies are left out, so their transforms are not overwritten.
        if (!b->isKinematic_ && b->body_->isActive()) moved.push_back(b);
    }
    // Counts ancestors: a body at the root has depth 0, one on its grandchild depth 2. Were the
    // deeper one pulled first, the root's pull would then shift it again.
    auto depth = [](const Rigidbody* b) {
        int d = 0;
        for (const Transform* t = b->GetTransform().Parent(); t; t = t->Parent()) ++d;
        return d;
    };
    if (moved.size() > 1) {
        std::sort(moved.begin(), moved.end(), [&](const Rigidbody* a, const Rigidbody* b) {
            const int da = depth(a), db = depth(b);
            // Equal depths fall back to list position, which keeps the order well defined.
            return da != db ? da < db : a->listIndex_ < b->listIndex_;
        });
    }
    for (Rigidbody* b : moved) b->PullPose();

    CollectContacts();
    // Includes the exits ForgetContacts queued since the last dispatch.
    Dispatch(exits_, false);
    Dispatch(enters_, true);
}

// Trigger contacts

namespace {
Collider* ColliderOfContact(const btCollisionObject* object, int index) {
    if (object->getUserIndex() == Detail::kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != Detail::kBodyObject) return nullptr;
    const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
    const auto& parts = body->AttachedColliders();
    // The index is used as a position in the body's list of parts; one outside it gives null, and
    // the contact is skipped.
    if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
    return parts[static_cast<std::size_t>(index)];
}
}  // namespace

// Builds this step's sorted list of touching trigger pairs and compares it with the last one. New
// events go into enters_ and exits_; exits_ is not cleared here, as ForgetContacts may already
// have queued some.
void PhysicsWorld::CollectContacts() {
    scratchPairs_.clear();
    btDispatcher* dispatcher = bt_->world.getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet also keeps points of shapes that are near but still apart; a positive
            // distance means they do not touch.
            if (p.getDistance() > 0) continue;
            Collider* a = ColliderOfContact(o0, p.m_index0);
            Collider* b = ColliderOfContact(o1, p.m_index1);
            if (!a || !b || a == b) continue;
            if (a->body_ && a->body_ == b->body_) continue;  // parts of one body do not trigger each other
            // The smaller id goes first, so ids 9 and 4 give the pair (4,9) whichever side Bullet
            // names first.
            if (b->InstanceId() < a->InstanceId()) std::swap(a, b);
            scratchPairs_.push_back({a->InstanceId(), b->InstanceId(), a, b});
        }
    }
    std::sort(scratchPairs_.begin(), scratchPairs_.end());
    // Several contact points give the same pair several times. The sort puts the copies side by
    // side for this, and the comparison below needs the order too.
    scratchPairs_.erase(std::unique(scratchPairs_.begin(), scratchPairs_.end()), scratchPairs_.end());

    // New pairs are the ones not touching at the previous step; ended ones the reverse.
    enters_.clear();
    auto triggerFirst = [](const ContactPair& pair, std::vector<PendingEvent>& out) {
        // Puts the trigger first when only one side is one; otherwise the order by id stays.
        if (pair.a->IsTrigger() || !pair.b->IsTrigger()) {
            out.push_back({Ref<Collider>(pair.a), Ref<Collider>(pair.b), false});
        } else {
            out.push_back({Ref<Collider>(pair.b), Ref<Collider>(pair.a), false});
        }
    };
    auto previous = contacts_.begin();
    // Walks both sorted lists together. If (1,2) and (3,4) touched before and (3,4) and (5,6)
    // touch now, (1,2) goes to exits, (3,4) gives no event and (5,6) goes to enters.
    for (const ContactPair& pair : scratchPairs_) {
        while (previous != contacts_.end() && *previous < pair) triggerFirst(*previous++, exits_);
        if (previous != contacts_.end() && *previous == pair) {
            ++previous;
            continue;
        }
        triggerFirst(pair, enters_);
    }
    while (previous != contacts_.end()) triggerFirst(*previous++, exits_);
    // This step's pairs become the previous ones, and the old list's storage serves the next step.
    contacts_.swap(scratchPairs_);
}

void PhysicsWorld::ForgetContacts(const Collider& collider) {
    // The side that stays hears of the end after the next step.
    std::erase_if(contacts_, [this, &collider](const ContactPair& p) {
        if (p.a != &collider && p.b != &collider) return false;
        Collider* stays = p.a == &collider ? p.b : p.a;
        // One-sided, so the collider being removed does not hear of it. As the pair leaves
        // contacts_, CollectContacts will not report the same end again, and a pair that touches
        // again at the next step gets a new enter.
        exits_.push_back({Ref<Collider>(stays), Ref<Collider>(const_cast<Collider*>(&collider)), true});
        return true;
    });
}

void PhysicsWorld::Dispatch(std::vector<PendingEvent>& events, bool enter) {
    // Handlers may disable, destroy or create colliders and behaviours; everything is re-checked
    // through weak references before each delivery. An enter whose collider went out is dropped;
    // an exit needs only the hearing side to be live and the other to exist.
    std::vector<PendingEvent>& running = enter ? events : exitsRunning_;
    if (!enter) running.swap(events);  // exits queued by these handlers wait for the next step
    for (std::size_t i = 0; i < running.size(); ++i) {
        const Ref<Collider> first = running[i].a;
        const Ref<Collider> second = running[i].b;
        const bool oneSided = running[i].oneSided;
        // Evaluated anew for each side, so what the first delivery did to either collider counts
        // for the second.
        auto hears = [&](const Ref<Collider>& side, const Ref<Collider>& other) {
            if (!side || !other || !side->IsActiveAndEnabled()) return false;
            return !enter || other->IsActiveAndEnabled();
        };
        if (hears(first, second)) Deliver(*first, *second, enter);
        // The other side hears the same event with the roles swapped, unless it was the one
        // removed.
        if (!oneSided && hears(second, first)) Deliver(*second, *first, enter);
    }
    running.clear();
}

// Sends one event to the behaviours on the side's object and, if its body sits on another object,
// to those on the body's object as well.
void PhysicsWorld::Deliver(Collider& side, Collider& other, bool enter) {
    scratchBehaviours_.clear();
    GameObject& object = side.GetGameObject();
    object.GetComponents<Behaviour>(scratchBehaviours_);
    // Behaviours on the body's object hear about its parts too.
    if (Rigidbody* body = side.AttachedRigidbody(); body && &body->GetGameObject() != &object) {
        body->GetGameObject().GetComponents<Behaviour>(scratchBehaviours_);
    }
    receivers_.clear();
    for (Behaviour* b : scratchBehaviours_) {
        // Held as weak references because a handler may destroy behaviours later in the list.
        // Exits go only to behaviours that implement TriggerExitReceiver.
        if (enter || dynamic_cast<TriggerExitReceiver*>(b)) receivers_.emplace_back(b);
    }
    const Ref<Collider> otherRef(other);
    const Ref<Collider> sideRef(side);
    for (const Ref<Behaviour>& receiver : receivers_) {
        Behaviour* behaviour = receiver.Get();
        Collider* o = otherRef.Get();
        // Once either collider is gone the remaining receivers hear nothing; a destroyed behaviour
        // is merely skipped.
        if (!o || !sideRef) break;
        if (!behaviour) continue;
        if (enter) {
            behaviour->SendTriggerEnter(*o);
        } else if (behaviour->IsActiveAndEnabled()) {
            // The cast succeeds because the list for exits was filtered by the same test.
            dynamic_cast<TriggerExitReceiver*>(behaviour)->OnTriggerExit(*o);
        }
    }
}

// Queries

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, bool hitTriggers, RaycastHit& outHit) {
    // Picks up colliders added, removed or changed since the last sync; a transform that merely
    // moved does not set dirty_ in this code.
    if (dirty_) SyncTransforms();
    const float length = std::min(maxDistance, Physics::kMaxRayDistance);
    // Written as a negation so that NaN is turned away along with zero and negative lengths.
    if (!(length > 0.0f)) return false;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.GetPoint(length));
    ClosestHit callback(RayFilter{layerMask, hitTriggers});
    bt_->world.rayTest(from, to, callback);
    if (!callback.collider) return false;
    // The fraction is of the cut length: 0.25 on a 40 unit ray is 10, and an infinite request
    // counts as kMaxRayDistance.
    outHit.distance = callback.m_closestHitFraction * length;
    outHit.point = ray.GetPoint(outHit.distance);
    outHit.normal = callback.normal;
    outHit.collider = callback.collider;
    outHit.rigidbody = callback.collider->AttachedRigidbody();
    return true;
}

// Appends to outHits without clearing or sorting, because Physics::RaycastAll gathers several
// worlds into one list and orders it at the end.
void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, bool hitTriggers,
                              std::vector<RaycastHit>& outHits) {
    if (dirty_) SyncTransforms();
    const float length = std::min(maxDistance, Physics::kMaxRayDistance);
    if (!(length > 0.0f)) return;
    AllHits callback(RayFilter{layerMask, hitTriggers}, ray, length, outHits);
    bt_->world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(length)), callback);
}

}  // namespace Engine
