#pragma once
// Owns the open scenes and drives the behaviour lifecycle: starts, updates, late updates and the
// end-of-frame destruction. One instance per running engine (Instance()).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace Engine {

class Behaviour;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// The live instance; the engine (or a test) creates exactly one at a time.
    static SceneManager& Instance();
    static bool HasInstance();

    /// Opens a new, empty scene.
    Scene& CreateScene(std::string name);
    /// Open scenes in opening order, not counting the scene of objects kept across loads.
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    /// The scene that holds objects kept across scene loads.
    Scene& PersistentScene() { return *persistent_; }
    /// The first open scene (new objects go there by default); null when none is open.
    Scene* ActiveScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }

    /// Destroys every object of every open scene now (hooks run) and closes the scenes; the
    /// persistent scene stays.
    void CloseScenes();
    /// Moves a root object (and its children) into the scene of objects kept across loads.
    void DontDestroyOnLoad(GameObject& object);
    /// Moves a root object (and its children) into `scene`.
    void MoveToScene(GameObject& object, Scene& scene);

    /// Asks for an object (game object or component) to be destroyed at the end of the frame in
    /// which `delaySeconds` of game time have passed.
    void Destroy(Object& object, float delaySeconds = 0.0f);
    /// Destroys now, running the hooks. For loaders and teardown; gameplay uses Destroy.
    void DestroyImmediate(Object& object);

    /// While a batch is open, objects created stay dormant (no awake, no enable) until it closes;
    /// then whole hierarchies wake up together, parents first, as a template copy should.
    void BeginBatch();
    void EndBatch();
    bool IsHeldBack(const GameObject& object) const;

    // The frame, in this order (the frame loop calls these).
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    /// Carries out the destructions that are due at game time `now`.
    void RunDestructions(double now);

    /// Game time of the frame, as the frame loop last set it (for delayed destruction).
    void SetGameTime(double now) { gameTime_ = now; }

    // Called by the object model.
    void RegisterBehaviour(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    /// After a behaviour's start or a change of IsActiveAndEnabled(): whether the frame updates it.
    void RefreshRunning(const Behaviour& behaviour);
    void OnCreated(GameObject& object);

private:
    /// A hierarchy being destroyed: its objects (parents first), and where each sits in its scene.
    struct DestroyWork {
        struct Place {
            Scene* scene;
            std::size_t slot;
            std::size_t index;  // in subtree
        };
        std::vector<GameObject*> subtree;
        std::vector<Place> places;
        std::vector<std::unique_ptr<GameObject>> taken;
    };

    void DestroyGameObjectNow(GameObject& object);
    /// Takes the hierarchy's objects out of their scenes' lists, one pass per scene from the first of
    /// them (the others keep their order), and deletes them children first.
    void DeleteObjects(DestroyWork& work);
    /// The object's index in its scene's list (npos when it is not there).
    static std::size_t SlotOf(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ForgetBehaviour(const Behaviour* behaviour);
    void CompactBehaviours();

    struct PendingDestroy {
        Ref<Object> target;
        double dueTime;
    };

    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Behaviour*> behaviours_;
    /// Per behaviour, 1 while it is started and active and enabled: the update passes read this
    /// flat list instead of every behaviour, most of which (pooled, hidden) sit switched off.
    std::vector<std::uint8_t> running_;
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> startsRunning_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<PendingDestroy> destroysDue_;
    std::vector<GameObject*> batchObjects_;
    /// The hierarchy being destroyed, kept for the next destruction (one nested inside uses its own).
    DestroyWork destroyWork_;
    bool destroyWorkInUse_ = false;
    int batchDepth_ = 0;
    bool behavioursDirty_ = false;
    double gameTime_ = 0.0;
};

/// Shorthand for SceneManager::Instance().Destroy.
inline void Destroy(Object& object, float delaySeconds = 0.0f) { SceneManager::Instance().Destroy(object, delaySeconds); }

}  // namespace Engine
