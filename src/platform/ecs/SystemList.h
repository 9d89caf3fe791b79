#pragma once
// The ordered system list of one world: the gameplay pipeline.
//
//     SystemList systems(world);
//     systems.AddRemoval<EndTouchEvent>();        // entry 1: clears last frame's events
//     systems.Add<InitializeSystem>();
//     systems.Add<DeathSystem>();
//     systems.AddRemoval<RaycastInfo>();          // last entry: clears this frame's hits
//     systems.Inject(staticData).Inject(sceneData).Inject(runtimeData);
//     systems.Init();                              // fills every field, then runs Init entries
//     ... every frame: systems.Run();              // runs Run entries once, in order
//     systems.Destroy();                           // before the world is destroyed
//
// A system is a class with a public `void Init()`, a public `void Run()`, or both, and optionally
// `void Destroy()`. It is built in place by Add (with Add's arguments) and owned by the list. Its
// fields of types Filter<...>, Injected<T> and WorldRef are filled by Init (Injection.h).
//
// A removal entry removes every component of one type from every entity at its point of the pass;
// an entity left with no component ceases to exist.
//
// Order and timing: entries run strictly in the order they were added; a change a system makes
// is visible to every later entry of the same pass (filters apply membership changes when each
// loop ends, see Filter.h).

#include "platform/ecs/Injection.h"
#include "platform/ecs/TypeInfo.h"
#include "platform/ecs/World.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Ecs {

/// True for a type with a public `void Init()`.
template <class S>
concept HasInitOperation = requires(S& system) { system.Init(); };
/// True for a type with a public `void Run()`.
template <class S>
concept HasRunOperation = requires(S& system) { system.Run(); };
/// True for a type with a public `void Destroy()`.
template <class S>
concept HasDestroyOperation = requires(S& system) { system.Destroy(); };

/// Systems and removal entries of one world, with the objects injected into them.
class SystemList {
public:
    /// An empty list bound to `world`, which must outlive the list's Destroy.
    explicit SystemList(World& world);
    /// Frees the systems (without running their Destroy operations; call Destroy for that).
    ~SystemList();
    SystemList(const SystemList&) = delete;
    SystemList& operator=(const SystemList&) = delete;

    /// Appends a system built from `arguments`; returns it. Only before Init.
    template <class S, class... Arguments>
    S& Add(Arguments&&... arguments);
    /// Appends a removal entry for component T. Only before Init.
    template <class T>
    SystemList& AddRemoval();
    /// Gives `object` for every Injected<T> field (exactly T; a second object for T throws). Only before Init.
    template <class T>
    SystemList& Inject(T& object);

    /// Fills every system's fields (all of them first, so a missing object throws InjectionError
    /// before any Init runs), then runs the Init entries in order. Once.
    void Init();
    /// Runs every Run entry once, in order. Throws std::logic_error before Init; does nothing after Destroy.
    void Run();
    /// Runs the systems' Destroy operations in order, then frees the systems. Idempotent.
    void Destroy();

    /// The bound world.
    [[nodiscard]] World& GetWorld() const noexcept { return *world_; }
    /// Number of entries (systems and removals).
    [[nodiscard]] std::size_t Size() const noexcept { return entries_.size(); }
    /// Type name of entry `index` (the system, or the removed component).
    [[nodiscard]] std::string_view EntryName(std::size_t index) const { return entries_.at(index).Name; }
    /// True when entry `index` is a removal entry.
    [[nodiscard]] bool IsRemoval(std::size_t index) const { return entries_.at(index).IsRemoval; }

private:
    enum class Stage { Building, Running, Destroyed };

    struct Entry {
        void* Object = nullptr;
        void (*InitOperation)(void*) = nullptr;
        void (*RunOperation)(void*, World&) = nullptr;
        void (*DestroyOperation)(void*) = nullptr;
        void (*Delete)(void*) = nullptr;
        std::vector<Detail::FieldRecord> Fields;
        std::string_view Name;
        bool IsRemoval = false;
    };

    void RequireBuilding(std::string_view operation) const;
    void FreeSystems() noexcept;

    World* world_;
    std::vector<Entry> entries_;
    std::vector<Detail::InjectedObject> objects_;
    Stage stage_ = Stage::Building;
};

template <class S, class... Arguments>
S& SystemList::Add(Arguments&&... arguments) {
    static_assert(HasInitOperation<S> || HasRunOperation<S>, "a system needs a public void Init() or void Run()");
    RequireBuilding("Add");
    entries_.reserve(entries_.size() + 1);  // so the push below cannot throw after the system exists

    std::unique_ptr<S> system;
    Entry entry;
    {
        Detail::FieldCollector collector;
        system = std::make_unique<S>(std::forward<Arguments>(arguments)...);
        entry.Fields = collector.Take();
    }
    if constexpr (HasInitOperation<S>) {
        entry.InitOperation = [](void* object) { static_cast<S*>(object)->Init(); };
    }
    if constexpr (HasRunOperation<S>) {
        entry.RunOperation = [](void* object, World&) { static_cast<S*>(object)->Run(); };
    }
    if constexpr (HasDestroyOperation<S>) {
        entry.DestroyOperation = [](void* object) { static_cast<S*>(object)->Destroy(); };
    }
    entry.Delete = [](void* object) { delete static_cast<S*>(object); };
    entry.Name = TypeName<S>();
    S& result = *system;
    entry.Object = system.release();
    entries_.push_back(std::move(entry));
    return result;
}

template <class T>
SystemList& SystemList::AddRemoval() {
    RequireBuilding("AddRemoval");
    // The pool is made now, with the list: the first component of T then takes nothing from the heap.
    world_->EnsurePool<T>();
    Entry entry;
    entry.RunOperation = [](void*, World& world) { world.RemoveAll<T>(); };
    entry.Name = TypeName<T>();
    entry.IsRemoval = true;
    entries_.push_back(std::move(entry));
    return *this;
}

template <class T>
SystemList& SystemList::Inject(T& object) {
    static_assert(!std::is_const_v<T>, "inject a mutable object; declare Injected<const T> for read-only use");
    RequireBuilding("Inject");
    for (const Detail::InjectedObject& given : objects_) {
        if (given.TypeIndex == TypeIndex<T>()) {
            throw InjectionError("Ecs: a second object injected for type " + std::string(TypeName<T>()));
        }
    }
    objects_.push_back(Detail::InjectedObject{TypeIndex<T>(), &object, TypeName<T>()});
    return *this;
}

}  // namespace Engine::Ecs
