/*
 * Keeps the open scenes plus one persistent scene, and takes behaviours through start, update,
 * late update and destruction. Registered behaviours sit in a flat list with a parallel array of
 * running flags, and the update passes call just the slots whose flag is set. Destroying a
 * behaviour empties its slot instead of removing it, so indices hold during a pass, and the list
 * is packed afterwards. Destroy requests queue up until RunDestructions, while a batch holds new
 * objects back from waking until the outermost EndBatch.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CachedCast.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
SceneManager* instance = nullptr;

// Lists a parent before its children; DeleteObjects relies on this order when it frees in reverse.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) CollectSubtree(child->GetGameObject(), out);
}
}  // namespace

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    assert(instance == nullptr && "one SceneManager at a time");
    instance = this;
    behaviours_.reserve(1024);
    running_.reserve(1024);
    startQueue_.reserve(256);
    startsRunning_.reserve(256);
    destroyQueue_.reserve(256);
    destroysDue_.reserve(256);
}

// The persistent scene is not in scenes_, so CloseScenes skips it and its roots are destroyed
// separately. The instance pointer is cleared last because destroy hooks may still call
// Instance().
SceneManager::~SceneManager() {
    CloseScenes();
    std::vector<GameObject*> roots;
    persistent_->GetRootObjects(roots);
    for (GameObject* root : roots) DestroyGameObjectNow(*root);
    instance = nullptr;
}

SceneManager& SceneManager::Instance() {
    assert(instance != nullptr && "no SceneManager");
    return *instance;
}

bool SceneManager::HasInstance() { return instance != nullptr; }

Scene& SceneManager::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes_.back();
}

void SceneManager::CloseScenes() {
    std::vector<GameObject*> roots;
    for (auto& scene : scenes_) {
        // Roots are copied out first, since each destruction changes the scene's object list.
        roots.clear();
        scene->GetRootObjects(roots);
        for (GameObject* root : roots) DestroyGameObjectNow(*root);
    }
    scenes_.clear();
    CompactBehaviours();
}

// Moves the object with its whole subtree. A parent in another scene is let go first, so that no
// hierarchy spans two scenes; a parent already in the target scene is kept.
void SceneManager::MoveToScene(GameObject& object, Scene& scene) {
    if (object.scene_ == &scene) return;
    if (object.GetTransform().Parent() && object.GetTransform().Parent()->GetGameObject().scene_ != &scene) {
        object.GetTransform().SetParent(nullptr, true);
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* go : subtree) {
        auto& from = go->scene_->objects_;
        const std::size_t slot = SlotOf(*go);
        scene.objects_.push_back(std::move(from[slot]));
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(slot));
        // Objects behind the gap moved down by one, so their stored slots must follow: taking slot
        // 1 out of three objects turns slot 2 into 1.
        for (std::size_t i = slot; i < from.size(); ++i) from[i]->sceneSlot_ = i;
        go->scene_ = &scene;
        go->sceneSlot_ = scene.objects_.size() - 1;
    }
}

// Moves the entire hierarchy from its root, so calling this on a child keeps its ancestors and
// siblings too.
void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.GetTransform().Root().GetGameObject();
    MoveToScene(root, *persistent_);
}

void SceneManager::Destroy(Object& object, float delaySeconds) {
    if (object.IsDestroyRequested()) return;
    if (dynamic_cast<Transform*>(&object)) return;  // a transform goes with its object
    // Only an undelayed request marks the object at once, which makes later requests return early.
    // A delayed one leaves it unmarked, so an earlier destruction can still be requested
    // meanwhile.
    if (delaySeconds <= 0.0f) object.MarkDestroyRequested();
    // At game time 10 a delay of 2.5 falls due at 12.5; a negative delay counts as zero.
    destroyQueue_.push_back({Ref<Object>(&object), gameTime_ + std::max(0.0f, delaySeconds)});
}

// Bypasses the queue and runs the destroy hooks inside this call. A transform is ignored, as in
// Destroy.
void SceneManager::DestroyImmediate(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (!dynamic_cast<Transform*>(c)) DestroyComponentNow(*c);
    }
}

void SceneManager::BeginBatch() { ++batchDepth_; }

void SceneManager::EndBatch() {
    assert(batchDepth_ > 0);
    if (--batchDepth_ > 0) return;
    std::vector<GameObject*> created;
    // The list is emptied before anything wakes, so IsHeldBack is already false for these objects
    // and whatever their hooks create does not join this loop.
    created.swap(batchObjects_);
    // Wake whole hierarchies from their roots so parents come first.
    for (GameObject* go : created) {
        const Transform* parent = go->GetTransform().Parent();
        // An object placed under a parent that existed before the batch also counts as a top and
        // is refreshed itself.
        const bool parentInBatch =
            parent && std::find(created.begin(), created.end(), &parent->GetGameObject()) != created.end();
        if (!parentInBatch) go->RefreshHierarchyActive();
    }
}

bool SceneManager::IsHeldBack(const GameObject& object) const {
    return batchDepth_ > 0 && std::find(batchObjects_.begin(), batchObjects_.end(), &object) != batchObjects_.end();
}

// Expects the object to be the last entry of its scene's list, and within a batch records it for
// EndBatch.
void SceneManager::OnCreated(GameObject& object) {
    if (object.scene_) object.sceneSlot_ = object.scene_->objects_.size() - 1;
    if (batchDepth_ > 0) batchObjects_.push_back(&object);
}

// Appends to both arrays together, since slot_ indexes the two alike. The flag starts at 0, so no
// update arrives until RefreshRunning finds the behaviour started and active.
void SceneManager::RegisterBehaviour(Behaviour& behaviour) {
    behaviour.slot_ = static_cast<std::uint32_t>(behaviours_.size());
    behaviours_.push_back(&behaviour);
    running_.push_back(0);
}

void SceneManager::RefreshRunning(const Behaviour& behaviour) {
    // The slot is trusted only if it still holds this behaviour; a forgotten one no longer matches
    // and its flag stays 0.
    if (behaviour.slot_ < behaviours_.size() && behaviours_[behaviour.slot_] == &behaviour) {
        running_[behaviour.slot_] = behaviour.started_ && behaviour.IsActiveAndEnabled();
    }
}

void SceneManager::QueueStart(Behaviour& behaviour) { startQueue_.push_back(&behaviour); }

void SceneManager::RunStarts() {
    // Starts queued by other starts run in the same pass, before any update.
    while (!startQueue_.empty()) {
        // Swapping lets Start hooks queue more behaviours into startQueue_ without disturbing the
        // list being walked.
        startsRunning_.swap(startQueue_);
        for (Behaviour*& b : startsRunning_) {
            // ForgetBehaviour nulls entries here when an earlier Start destroys a behaviour that
            // is still waiting.
            if (!b) continue;
            // Cleared before the checks, so a behaviour skipped as inactive is no longer marked as
            // queued and can be queued again.
            b->startQueued_ = false;
            if (b->started_ || !b->IsActiveAndEnabled()) continue;
            // Set before Start() runs, so a second queue entry for the same behaviour is passed
            // over.
            b->started_ = true;
            RefreshRunning(*b);
            b->Start();
        }
        startsRunning_.clear();
    }
}

void SceneManager::RunUpdates() {
    // The count is fixed up front, so behaviours registered during the pass wait for a later one.
    // Indexing also survives the arrays growing meanwhile. Each flag is read just before its call,
    // so a behaviour disabled or destroyed earlier in the pass is skipped, and an emptied slot has
    // flag 0 and is not dereferenced.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (running_[i]) behaviours_[i]->Update();
    }
}

void SceneManager::RunLateUpdates() {
    // A fresh count takes in behaviours registered since the updates, but those not yet started
    // still have flag 0.
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (running_[i]) behaviours_[i]->LateUpdate();
    }
}

void SceneManager::RunDestructions(double now) {
    gameTime_ = now;
    // Destructions requested by OnDestroy hooks wait for the next frame.
    destroysDue_.clear();
    // Split by hand, keeping order: std::stable_partition takes a buffer from the heap every frame.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        PendingDestroy& p = destroyQueue_[i];
        // The tolerance lets an entry due a hair after now go this frame instead of slipping to
        // the next. With now at 6 and due times 5, 12 and 5.5, the entry for 12 moves to index 0
        // and the other two go to the due list in order.
        if (p.dueTime > now + Time::kTolerance) {
            if (kept != i) destroyQueue_[kept] = std::move(p);
            ++kept;
        } else {
            destroysDue_.push_back(std::move(p));
        }
    }
    destroyQueue_.erase(destroyQueue_.begin() + static_cast<std::ptrdiff_t>(kept), destroyQueue_.end());
    for (PendingDestroy& p : destroysDue_) {
        Object* o = p.target.Get();
        // The target may already be gone, for example a child queued in the same frame as its
        // parent.
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyGameObjectNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyComponentNow(*c);
        }
    }
    destroysDue_.clear();
    // Packed only after the last destruction, since this renumbers slots.
    CompactBehaviours();
}

// The component is switched off before its destroy hook runs, and forgotten by the update and
// start lists before it is freed. The reference is dead once the list entry is erased.
void SceneManager::DestroyComponentNow(Component& component) {
    component.MarkDestroyRequested();
    component.destroying_ = true;
    component.RefreshLive();
    component.OnDestroyed();
    if (auto* b = CachedCast<Behaviour>(&component)) ForgetBehaviour(b);
    auto& list = component.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&component](const std::unique_ptr<Component>& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void SceneManager::DestroyGameObjectNow(GameObject& object) {
    DestroyWork nested;
    // A destroy hook may destroy another object immediately. That nested call gets its own work
    // lists, because the outer call is still walking the shared ones; only the outermost call
    // releases them.
    const bool outermost = !destroyWorkInUse_;
    DestroyWork& work = outermost ? destroyWork_ : nested;
    destroyWorkInUse_ = true;
    std::vector<GameObject*>& subtree = work.subtree;
    subtree.clear();
    CollectSubtree(object, subtree);
    // Every hook runs while the whole hierarchy still exists: first all disables, then all destroys.
    for (GameObject* go : subtree) {
        go->MarkDestroyRequested();
        for (auto& c : go->components_) {
            c->MarkDestroyRequested();
            c->destroying_ = true;
            c->RefreshLive();
        }
        // The transform is a member, not an entry of components_, so the loop above does not reach
        // it.
        go->transform_.destroying_ = true;
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->components_) {
            c->OnDestroyed();
            if (auto* b = CachedCast<Behaviour>(c.get())) ForgetBehaviour(b);
        }
    }
    // Takes the object out of its surviving parent's child list while both still exist.
    object.GetTransform().DetachFromParent();
    // No transform may point at a freed parent or child.
    for (GameObject* go : subtree) {
        go->transform_.children_.clear();
        go->transform_.parent_ = nullptr;
        // Objects destroyed during a batch must leave its list, or EndBatch would wake freed
        // memory.
        if (!batchObjects_.empty()) batchObjects_.erase(std::remove(batchObjects_.begin(), batchObjects_.end(), go), batchObjects_.end());
    }
    DeleteObjects(work);
    if (outermost) {
        subtree.clear();
        destroyWorkInUse_ = false;
    }
}

// Takes the doomed objects out of their scenes in one sweep per scene instead of one erase each,
// then frees them.
void SceneManager::DeleteObjects(DestroyWork& work) {
    work.places.clear();
    for (std::size_t i = 0; i < work.subtree.size(); ++i) {
        GameObject* go = work.subtree[i];
        // An object found in no scene list is left out, and its entry in taken stays null.
        if (const std::size_t slot = SlotOf(*go); slot != std::string::npos) work.places.push_back({go->scene_, slot, i});
    }
    // Groups the places by scene with rising slots, which the sweep needs to match them with a
    // single cursor.
    std::sort(work.places.begin(), work.places.end(), [](const DestroyWork::Place& a, const DestroyWork::Place& b) {
        return a.scene != b.scene ? std::less<Scene*>()(a.scene, b.scene) : a.slot < b.slot;
    });
    work.taken.clear();
    work.taken.resize(work.subtree.size());
    for (std::size_t first = 0; first < work.places.size();) {
        Scene* scene = work.places[first].scene;
        auto& owner = scene->objects_;
        std::size_t next = first;
        // Slots before the first doomed one stay untouched. With six objects and slots 1 and 3
        // doomed, slot 2 moves to 1, 4 to 2 and 5 to 3, and the list shrinks to four.
        std::size_t write = work.places[first].slot;
        for (std::size_t read = write; read < owner.size(); ++read) {
            if (next < work.places.size() && work.places[next].scene == scene && work.places[next].slot == read) {
                // Stored by subtree position rather than slot, so the parent-first order survives
                // for the release below.
                work.taken[work.places[next++].index] = std::move(owner[read]);
                continue;
            }
            // Must precede the move, which leaves owner[read] empty.
            owner[read]->sceneSlot_ = write;
            if (write != read) owner[write] = std::move(owner[read]);
            ++write;
        }
        owner.resize(write);
        first = next;
    }
    // Children first.
    for (auto it = work.taken.rbegin(); it != work.taken.rend(); ++it) it->reset();
    work.taken.clear();
}

// Treats the stored slot as a hint: it is used if the object really is there, otherwise a linear
// search finds and stores the right one. Returns npos when the object has no scene or is not in
// its list.
std::size_t SceneManager::SlotOf(GameObject& object) {
    if (object.scene_ == nullptr) return std::string::npos;
    auto& list = object.scene_->objects_;
    if (object.sceneSlot_ < list.size() && list[object.sceneSlot_].get() == &object) return object.sceneSlot_;
    auto found = std::find_if(list.begin(), list.end(), [&object](const std::unique_ptr<GameObject>& p) { return p.get() == &object; });
    if (found == list.end()) return std::string::npos;
    object.sceneSlot_ = static_cast<std::size_t>(found - list.begin());
    return object.sceneSlot_;
}

// Nulls entries instead of erasing them, because a start or update pass may be walking these lists
// when a hook destroys a behaviour.
void SceneManager::ForgetBehaviour(const Behaviour* behaviour) {
    if (behaviour->slot_ < behaviours_.size() && behaviours_[behaviour->slot_] == behaviour) {
        behaviours_[behaviour->slot_] = nullptr;
        running_[behaviour->slot_] = 0;
    }
    for (Behaviour*& b : startQueue_) {
        if (b == behaviour) b = nullptr;
    }
    for (Behaviour*& b : startsRunning_) {
        if (b == behaviour) b = nullptr;
    }
    behavioursDirty_ = true;
}

// Closes the gaps while keeping registration order, so updates keep their order: A, null, C
// becomes A in slot 0 and C in slot 1, with the flags moved alongside. It must not run during an
// update pass, which holds on to its index and starting count.
void SceneManager::CompactBehaviours() {
    if (!behavioursDirty_) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->slot_ = static_cast<std::uint32_t>(kept);
        behaviours_[kept] = b;
        running_[kept] = running_[i];
        ++kept;
    }
    behaviours_.resize(kept);
    running_.resize(kept);
    behavioursDirty_ = false;
}

}  // namespace Engine
