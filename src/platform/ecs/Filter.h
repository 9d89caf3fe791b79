#pragma once
// Filters: the entities that hold every included component and none of the excluded ones.
//
//     Filter<Inc<CharacterRef, MakeDead>, Exc<Dead>> _filter;   // a system field, made at Init
//     Filter<Inc<Moving>> movers(world);                        // or bound to a world directly
//
//     for (Entity entity : _filter) {
//         _filter.Get<MakeDead>(entity) ...
//     }
//
// Order. Members are visited in the order they entered the filter (an entity enters when it
// comes to match: its last missing included component was added, or its excluded component
// removed); entities that come to match during a loop enter when it ends, in the order of their
// first change. Removal is stable: a leaving entity leaves a hole that is closed before the next
// iteration without reordering anyone, so the remaining members keep their entry order.
// A filter made when matching entities already exist takes them in id order.
//
// Changes while iterating. Component and entity changes always apply to storage at once; what is
// deferred is only the filter's membership:
// - The running loop visits exactly the entities that were members when it began, each once, in
//   order. An entity that comes to match during the loop (a component added to it, an excluded
//   one removed, a new entity) is not visited by this loop; it joins when the loop ends, so the
//   next loop over this filter sees it: a component added by a system is seen by every later
//   system of the same pass.
// - An entity that stops matching during the loop (an included component removed, an excluded one
//   added) is still visited by the running loop, and leaves when the loop ends. Its components
//   are what they are now: Has<T> reports the removal, and Get<T> would add T back.
// - The one exception: an entity destroyed during the loop (DestroyEntity, or its last component
//   removed) is not visited after that point. It has nothing left to visit and its id may already
//   name a new entity.
// - Nested loops over the same filter share the frozen membership; changes are applied when the
//   outermost loop ends. Leaving a loop early (break, return, exception) ends it just the same.
// The loop never reads freed memory: the member list does not grow or move while it is iterated.

#include "platform/ecs/FilterCore.h"
#include "platform/ecs/Injection.h"
#include "platform/ecs/World.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Ecs {

/// The included components of a filter.
template <class... Components>
struct Inc {};

/// The excluded components of a filter.
template <class... Components>
struct Exc {};

namespace Detail {
template <class T, class... Candidates>
inline constexpr bool kIsOneOf = (std::is_same_v<T, Candidates> || ...);
}  // namespace Detail

template <class IncludeList, class ExcludeList = Exc<>>
class Filter;

/// A typed view of the world's shared filter for these include and exclude lists.
template <class... Included, class... Excluded>
class Filter<Inc<Included...>, Exc<Excluded...>> {
    static_assert(sizeof...(Included) > 0, "a filter needs at least one included component");
    static_assert((!Detail::kIsOneOf<Included, Excluded...> && ...),
                  "a component cannot be both included and excluded");

public:
    /// A system field: registers itself and is made from its lists at the list's Init.
    Filter() { Detail::FieldCollector::Register(this, &BindField); }
    /// A filter over `world`, made now.
    explicit Filter(World& world) { Bind(world); }
    ~Filter() { Detail::FieldCollector::Forget(this); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    /// Starts a loop over the members (see the rules above); throws std::logic_error before Init.
    [[nodiscard]] FilterCore::Iterator begin() { return Core().begin(); }
    /// The end of the loop.
    [[nodiscard]] FilterCore::Sentinel end() const noexcept { return {}; }

    /// Number of members (while iterating: the frozen membership less destroyed entities).
    [[nodiscard]] std::uint32_t Count() const { return Core().Count(); }
    /// True when the filter has no members.
    [[nodiscard]] bool Empty() const { return Count() == 0; }
    /// True when `entity` is a member (of the frozen membership while iterating).
    [[nodiscard]] bool Contains(Entity entity) const { return Core().Contains(entity); }

    /// Get-or-add of T on `entity`, as World::Get (included types skip the world's pool lookup).
    template <class T>
    T& Get(Entity entity) const {
        if constexpr (Detail::kIsOneOf<T, Included...>) {
            Pool<T>* pool = std::get<Pool<T>*>(pools_);
            if (pool != nullptr && world_->IsAlive(entity) && pool->Has(entity.Id)) {
                return pool->At(entity.Id);
            }
        }
        return GetWorld().template Get<T>(entity);
    }
    /// The world this filter belongs to.
    [[nodiscard]] World& GetWorld() const {
        if (world_ == nullptr) {
            Detail::ThrowUnbound("Filter", TypeName<Filter>());
        }
        return *world_;
    }
    /// The shared membership list behind this view.
    [[nodiscard]] FilterCore& Core() const {
        if (core_ == nullptr) {
            Detail::ThrowUnbound("Filter", TypeName<Filter>());
        }
        return *core_;
    }
    /// True once made (at Init for a system field).
    [[nodiscard]] bool IsBound() const noexcept { return core_ != nullptr; }

private:
    static void BindField(void* field, const Detail::Injector& injector) {
        static_cast<Filter*>(field)->Bind(injector.GetWorld());
    }

    void Bind(World& world) {
        std::vector<PoolBase*> includes{&world.template EnsurePool<Included>()...};
        std::vector<PoolBase*> excludes{&world.template EnsurePool<Excluded>()...};
        core_ = &world.GetFilter(std::move(includes), std::move(excludes));
        world_ = &world;
        pools_ = std::tuple<Pool<Included>*...>{&world.template EnsurePool<Included>()...};
    }

    FilterCore* core_ = nullptr;
    World* world_ = nullptr;
    std::tuple<Pool<Included>*...> pools_{};
};

}  // namespace Engine::Ecs
