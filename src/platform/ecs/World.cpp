/*
 * Keeps entity slots, component pools and filters in step, and lets entity handles ask about
 * worlds that may be gone. The typed calls in the header change a pool first and then report here
 * through OnAdded or OnRemoved, which adjust the slot's component count and refresh the filters
 * listed for that type. Entity ids and registry slots are both reused under a new generation, so
 * an older entity or handle stops matching once its slot has been given up.
 */
#include "platform/ecs/World.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace Engine::Ecs {

namespace {

// Handles find their world here, so asking a handle about a destroyed world reads this table,
// never the freed world. Slots are reused with a new generation.
struct RegistryEntry {
    World* WorldPointer = nullptr;
    std::uint32_t Generation = 1;
};

constexpr std::uint32_t kMaxWorlds = 1024;
RegistryEntry g_registry[kMaxWorlds];
std::mutex g_registryMutex;

// The counter wraps past zero: 4294967295 becomes 0 after the increment and is returned as 1.
std::uint32_t NextGeneration(std::uint32_t generation) noexcept {
    ++generation;
    return generation == 0 ? 1 : generation;  // 0 is what null handles carry
}

}  // namespace

// EntityHandle

EntityHandle::EntityHandle(const World& world, Entity entity) noexcept
    : entity_(entity), worldSlot_(world.registrySlot_), worldGeneration_(world.registryGeneration_) {}

World* EntityHandle::GetWorld() const noexcept {
    if (worldGeneration_ == 0) {
        return nullptr;
    }
    const RegistryEntry& entry = g_registry[worldSlot_];
    // A destroyed world has moved its entry to the next generation, so a handle from it gets null
    // here even when a new world has taken the same slot.
    return entry.Generation == worldGeneration_ ? entry.WorldPointer : nullptr;
}

bool EntityHandle::IsAlive() const noexcept {
    const World* world = GetWorld();
    return world != nullptr && world->IsAlive(entity_);
}

bool EntityHandle::Unpack(Entity& outEntity) const noexcept {
    if (!IsAlive()) {
        return false;
    }
    outEntity = entity_;
    return true;
}

bool EntityHandle::Unpack(World*& outWorld, Entity& outEntity) const noexcept {
    World* world = GetWorld();
    if (world == nullptr || !world->IsAlive(entity_)) {
        return false;
    }
    outWorld = world;
    outEntity = entity_;
    return true;
}

// World

World::World(const WorldConfig& config) : config_(config) {
    slots_.reserve(config_.EntityCapacity);
    freeIds_.reserve(config_.EntityCapacity);
    pools_.reserve(64);
    filtersByType_.reserve(64);
    filters_.reserve(32);

    std::lock_guard lock(g_registryMutex);
    for (std::uint32_t slot = 0; slot < kMaxWorlds; ++slot) {
        if (g_registry[slot].WorldPointer == nullptr) {
            g_registry[slot].WorldPointer = this;
            registrySlot_ = slot;
            registryGeneration_ = g_registry[slot].Generation;
            return;
        }
    }
    // A constructor that throws runs no destructor, so ~World cannot clear entry 0, which
    // registrySlot_ still names here and which belongs to another world.
    throw std::length_error("Ecs: more than 1024 worlds exist at once");
}

World::~World() {
    std::lock_guard lock(g_registryMutex);
    // This body runs before the members are destroyed, so handles already read as dead when the
    // pools and filters are torn down.
    RegistryEntry& entry = g_registry[registrySlot_];
    entry.WorldPointer = nullptr;
    entry.Generation = NextGeneration(entry.Generation);
}

Entity World::NewEntity() {
    std::uint32_t id;
    // The id freed last is reused first: after freeing 3 and then 7, the next entity gets 7. The
    // slot table grows only when no freed id is left.
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    EntitySlot& slot = slots_[id];
    slot.Alive = true;
    slot.ComponentCount = 0;
    ++aliveCount_;
    return Entity{id, slot.Generation};
}

void World::DestroyEntity(Entity entity) {
    if (!IsAlive(entity)) {
        return;
    }
    const std::uint32_t id = entity.Id;
    // Storage first, filters after: a filter asked during this reads the entity as empty.
    for (const std::unique_ptr<PoolBase>& pool : pools_) {
        if (pool && pool->Has(id)) {
            pool->Remove(id);
        }
    }
    for (const std::unique_ptr<FilterCore>& filter : filters_) {
        filter->OnDestroyed(id);
    }
    FreeSlot(id);
}

void World::FreeSlot(std::uint32_t id) {
    EntitySlot& slot = slots_[id];
    slot.Alive = false;
    slot.ComponentCount = 0;
    // Stale copies are refused through this step: with id 7 at generation 1 they hold {7, 1}, the
    // slot moves to 2, and IsAlive still rejects them after NewEntity hands out {7, 2}.
    slot.Generation = NextGeneration(slot.Generation);
    --aliveCount_;
    freeIds_.push_back(id);
}

void World::ThrowDead(Entity entity, std::string_view operation, std::string_view typeName) {
    throw std::logic_error("Ecs: " + std::string(operation) + "<" + std::string(typeName) +
                           "> on a dead entity (id " + std::to_string(entity.Id) + ", generation " +
                           std::to_string(entity.Generation) + ")");
}

void World::OnAdded(std::uint32_t id, std::size_t typeIndex) {
    ++slots_[id].ComponentCount;
    RefreshFilters(id, typeIndex);
}

void World::OnRemoved(std::uint32_t id, std::size_t typeIndex) {
    EntitySlot& slot = slots_[id];
    --slot.ComponentCount;
    RefreshFilters(id, typeIndex);
    if (slot.ComponentCount == 0) {
        // A filter being iterated may still list it (its leave waits for the loop's end).
        for (const std::unique_ptr<FilterCore>& filter : filters_) {
            filter->OnDestroyed(id);
        }
        FreeSlot(id);
    }
}

void World::RefreshFilters(std::uint32_t id, std::size_t typeIndex) {
    if (typeIndex >= filtersByType_.size()) {
        return;
    }
    for (FilterCore* filter : filtersByType_[typeIndex]) {
        filter->Refresh(id);
    }
}

void World::RegisterPool(std::unique_ptr<PoolBase> pool) {
    const std::size_t index = pool->TypeIndexValue();
    // Both tables grow together, so an index valid for one is valid for the other. Growing moves
    // only the owning pointers, and the pool addresses that filters hold stay the same.
    if (index >= pools_.size()) {
        pools_.resize(index + 1);
        filtersByType_.resize(index + 1);
    }
    pools_[index] = std::move(pool);
}

FilterCore& World::GetFilter(std::vector<PoolBase*> includes, std::vector<PoolBase*> excludes) {
    // Sorting and removing duplicates gives one form for each set, so {B, A, A} and {A, B} find
    // the same filter below. The binary search also relies on excludes being sorted.
    std::sort(includes.begin(), includes.end());
    includes.erase(std::unique(includes.begin(), includes.end()), includes.end());
    std::sort(excludes.begin(), excludes.end());
    excludes.erase(std::unique(excludes.begin(), excludes.end()), excludes.end());
    if (includes.empty()) {
        throw std::invalid_argument("Ecs: a filter needs at least one included component");
    }
    for (PoolBase* pool : includes) {
        if (pool == nullptr) {
            throw std::invalid_argument("Ecs: GetFilter with a missing pool");
        }
        if (std::binary_search(excludes.begin(), excludes.end(), pool)) {
            throw std::invalid_argument("Ecs: a filter includes and excludes " + std::string(pool->TypeNameValue()));
        }
    }

    for (const std::unique_ptr<FilterCore>& filter : filters_) {
        if (filter->HasLists(includes, excludes)) {
            return *filter;
        }
    }

    // Copied before the next statement moves both lists into the filter.
    std::vector<PoolBase*> watched = includes;
    watched.insert(watched.end(), excludes.begin(), excludes.end());
    filters_.push_back(std::make_unique<FilterCore>(*this, std::move(includes), std::move(excludes),
                                                    config_.FilterCapacity, config_.EntityCapacity));
    FilterCore& filter = *filters_.back();
    // The lists hold no duplicates and share no pool, so each watched type lists this filter once
    // and one component change refreshes it once.
    for (PoolBase* pool : watched) {
        filtersByType_[pool->TypeIndexValue()].push_back(&filter);
    }
    // Entities that already exist sent their notifications before this filter was listed, so it
    // has to go through the slots itself once.
    filter.Populate(static_cast<std::uint32_t>(slots_.size()));
    return filter;
}

}  // namespace Engine::Ecs
