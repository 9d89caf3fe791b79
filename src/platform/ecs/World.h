#pragma once
// The entity world: entities, one pool per component type, and the filters that watch them.
//
// Components are plain value records (default-constructible, movable). They are written through
// get-or-add: Get<T> adds a default-valued T when the entity has none and returns it for writing,
// so two producers in one frame write into the same record. Removing an entity's last component
// destroys the entity. Changes apply to storage at once (Has/Get see them immediately); how
// filters see them while being iterated is described in Filter.h.
//
// Capacity: the world, each pool and each filter are sized from WorldConfig when made (a pool when
// its type is first used; filters make theirs at Init); they grow (allocate) only when entity ids
// exceed that capacity. Steady-state frames that create and destroy as many entities as they
// free allocate nothing.
//
// Single-threaded: use a world from one thread (the main thread). Destroy a world only after the
// system lists bound to it are destroyed and while no loop over its filters is running.

#include "platform/ecs/Entity.h"
#include "platform/ecs/FilterCore.h"
#include "platform/ecs/Pool.h"
#include "platform/ecs/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Ecs {

/// Initial capacities of a world; exceeding them grows storage (an allocation), nothing else.
struct WorldConfig {
    /// Entity slots made up front; also the id range every pool and filter is sized for.
    std::uint32_t EntityCapacity = 512;
    /// Members each filter can hold before growing.
    std::uint32_t FilterCapacity = 128;
};

/// Entities, their components and the filters over them.
class World {
public:
    /// An empty world sized by `config`.
    explicit World(const WorldConfig& config = {});
    /// Destroys every entity and component; handles into this world then read as dead.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Entities

    /// Creates an entity with no components (it lives until destroyed or until it gains and
    /// then loses its last component). Reuses the slot of a destroyed entity when there is one.
    Entity NewEntity();
    /// Destroys the entity and all its components at once; a dead entity is ignored.
    void DestroyEntity(Entity entity);
    /// True when the entity was created in this world and has not been destroyed.
    [[nodiscard]] bool IsAlive(Entity entity) const noexcept {
        return entity.Id < slots_.size() && slots_[entity.Id].Alive &&
               slots_[entity.Id].Generation == entity.Generation;
    }
    /// A handle that keeps the world with the entity.
    [[nodiscard]] EntityHandle Handle(Entity entity) const noexcept { return EntityHandle(*this, entity); }
    /// Number of live entities.
    [[nodiscard]] std::uint32_t EntityCount() const noexcept { return aliveCount_; }
    /// Number of components the entity holds (0 for a dead one).
    [[nodiscard]] std::uint32_t ComponentCount(Entity entity) const noexcept {
        return IsAlive(entity) ? slots_[entity.Id].ComponentCount : 0;
    }
    /// Entity slots in use or free (the id range; grows past WorldConfig::EntityCapacity on demand).
    [[nodiscard]] std::uint32_t SlotCount() const noexcept { return static_cast<std::uint32_t>(slots_.size()); }

    // Components

    /// Get-or-add: the entity's T, added default-valued if missing. The reference points at
    /// storage that lives as long as the world (see Pool.h). Throws std::logic_error for a dead entity.
    template <class T>
    T& Get(Entity entity);
    /// Adds T with `value`; throws std::logic_error when the entity is dead or already has a T.
    template <class T>
    T& Add(Entity entity, T value = T{});
    /// True when the (live) entity has a T.
    template <class T>
    [[nodiscard]] bool Has(Entity entity) const noexcept;
    /// Removes the entity's T if it has one; when that was its last component the entity is destroyed.
    template <class T>
    void Del(Entity entity);
    /// Removes T from every entity; entities left with no component are destroyed.
    template <class T>
    void RemoveAll();
    /// Number of entities that hold a T.
    template <class T>
    [[nodiscard]] std::uint32_t Count() const noexcept;

    // Filters (use the typed Filter<Inc<...>, Exc<...>> of Filter.h)

    /// The shared filter over exactly these include and exclude pools (order-insensitive), made on
    /// first request and then filled with the matching live entities in id order.
    FilterCore& GetFilter(std::vector<PoolBase*> includes, std::vector<PoolBase*> excludes);
    /// The pool of T, made if missing (an allocation: do it at start-up, as filters do).
    template <class T>
    Pool<T>& EnsurePool();

private:
    struct EntitySlot {
        std::uint32_t Generation = 1;
        std::uint32_t ComponentCount = 0;
        bool Alive = false;
    };

    template <class T>
    [[nodiscard]] Pool<T>* FindPool() const noexcept;
    [[noreturn]] static void ThrowDead(Entity entity, std::string_view operation, std::string_view typeName);
    void OnAdded(std::uint32_t id, std::size_t typeIndex);
    void OnRemoved(std::uint32_t id, std::size_t typeIndex);
    void RefreshFilters(std::uint32_t id, std::size_t typeIndex);
    void FreeSlot(std::uint32_t id);
    void RegisterPool(std::unique_ptr<PoolBase> pool);

    friend class EntityHandle;
    friend class FilterCore;

    WorldConfig config_;
    std::vector<EntitySlot> slots_;
    std::vector<std::uint32_t> freeIds_;
    std::uint32_t aliveCount_ = 0;
    std::vector<std::unique_ptr<PoolBase>> pools_;             // by global type index
    std::vector<std::vector<FilterCore*>> filtersByType_;     // by global type index
    std::vector<std::unique_ptr<FilterCore>> filters_;
    std::uint32_t registrySlot_ = 0;
    std::uint32_t registryGeneration_ = 0;
};

// Template members

template <class T>
Pool<T>* World::FindPool() const noexcept {
    const std::size_t index = TypeIndex<T>();
    return index < pools_.size() ? static_cast<Pool<T>*>(pools_[index].get()) : nullptr;
}

template <class T>
Pool<T>& World::EnsurePool() {
    if (Pool<T>* pool = FindPool<T>()) {
        return *pool;
    }
    auto pool = std::make_unique<Pool<T>>(TypeIndex<T>(), TypeName<T>(), config_.EntityCapacity);
    Pool<T>& result = *pool;
    RegisterPool(std::move(pool));
    return result;
}

template <class T>
T& World::Get(Entity entity) {
    if (!IsAlive(entity)) [[unlikely]] {
        ThrowDead(entity, "Get", TypeName<T>());
    }
    Pool<T>* pool = FindPool<T>();
    if (pool == nullptr) {
        pool = &EnsurePool<T>();
    } else if (pool->Has(entity.Id)) {
        return pool->At(entity.Id);
    }
    T& value = pool->Insert(entity.Id, T{});
    OnAdded(entity.Id, TypeIndex<T>());
    return value;
}

template <class T>
T& World::Add(Entity entity, T value) {
    if (!IsAlive(entity)) [[unlikely]] {
        ThrowDead(entity, "Add", TypeName<T>());
    }
    Pool<T>& pool = EnsurePool<T>();
    if (pool.Has(entity.Id)) {
        throw std::logic_error("Ecs: Add of a component the entity already has (" + std::string(TypeName<T>()) +
                               "); use Get to write an existing one");
    }
    T& result = pool.Insert(entity.Id, std::move(value));
    OnAdded(entity.Id, TypeIndex<T>());
    return result;
}

template <class T>
bool World::Has(Entity entity) const noexcept {
    const Pool<T>* pool = FindPool<T>();
    return pool != nullptr && IsAlive(entity) && pool->Has(entity.Id);
}

template <class T>
void World::Del(Entity entity) {
    Pool<T>* pool = FindPool<T>();
    if (pool == nullptr || !IsAlive(entity) || !pool->Has(entity.Id)) {
        return;
    }
    pool->Remove(entity.Id);
    OnRemoved(entity.Id, TypeIndex<T>());
}

template <class T>
void World::RemoveAll() {
    Pool<T>* pool = FindPool<T>();
    if (pool == nullptr) {
        return;
    }
    // From the back: the owner list shrinks without moving anyone else.
    while (pool->Count() > 0) {
        const std::uint32_t id = pool->Owners().back();
        pool->Remove(id);
        OnRemoved(id, TypeIndex<T>());
    }
}

template <class T>
std::uint32_t World::Count() const noexcept {
    const Pool<T>* pool = FindPool<T>();
    return pool != nullptr ? pool->Count() : 0;
}

}  // namespace Engine::Ecs
