#pragma once
// The membership list behind a filter: which entities hold every included component and none of
// the excluded ones, in the order they entered. One per distinct include/exclude set per world,
// owned by the world and shared by every typed Filter with the same lists. The rules for order
// and for changes made while iterating are described in Filter.h.

#include "platform/ecs/Entity.h"

#include <cstdint>
#include <vector>

namespace Engine::Ecs {

class PoolBase;
class World;

/// A filter's members and their bookkeeping; reached through Filter<Inc<...>, Exc<...>>.
class FilterCore {
    static constexpr std::uint32_t kHole = UINT32_MAX;  // Id of a removed member's place

public:
    /// End marker of an iteration.
    struct Sentinel {};

    /// Walks the membership frozen at its start; holds the filter's lock until destroyed.
    class Iterator {
    public:
        explicit Iterator(FilterCore& core);
        Iterator(Iterator&& other) noexcept;
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;
        Iterator& operator=(Iterator&&) = delete;
        ~Iterator();

        /// The entity at the current position.
        [[nodiscard]] Entity operator*() const noexcept { return members_[index_]; }
        /// Steps to the next member that still exists.
        Iterator& operator++() noexcept {
            ++index_;
            SkipDestroyed();
            return *this;
        }
        /// True while members remain.
        [[nodiscard]] bool operator!=(Sentinel) const noexcept { return index_ < end_; }
        /// True once every member has been visited.
        [[nodiscard]] bool operator==(Sentinel) const noexcept { return index_ >= end_; }

    private:
        void SkipDestroyed() noexcept {
            while (index_ < end_ && members_[index_].Id == kHole) {
                ++index_;
            }
        }

        FilterCore* core_;
        const Entity* members_ = nullptr;  // stays put: the list neither grows nor compacts while locked
        std::uint32_t index_ = 0;
        std::uint32_t end_ = 0;
    };

    FilterCore(World& world, std::vector<PoolBase*> includes, std::vector<PoolBase*> excludes,
               std::uint32_t memberCapacity, std::uint32_t entityCapacity);
    FilterCore(const FilterCore&) = delete;
    FilterCore& operator=(const FilterCore&) = delete;

    /// Starts an iteration (locks the membership until the iterator is destroyed).
    [[nodiscard]] Iterator begin() { return Iterator(*this); }
    /// The end marker.
    [[nodiscard]] Sentinel end() const noexcept { return {}; }

    /// Number of members; while iterating, the frozen membership less entities destroyed since.
    [[nodiscard]] std::uint32_t Count() const noexcept {
        return static_cast<std::uint32_t>(members_.size()) - holes_;
    }
    /// True when `entity` is in the (possibly frozen) membership.
    [[nodiscard]] bool Contains(Entity entity) const noexcept;
    /// True while at least one iteration over this filter is running.
    [[nodiscard]] bool IsIterating() const noexcept { return locks_ > 0; }
    /// True when the entity slot `id` holds every included and no excluded component right now.
    [[nodiscard]] bool Matches(std::uint32_t id) const noexcept;
    /// True when this filter has exactly these include and exclude pools (order-insensitive).
    [[nodiscard]] bool HasLists(const std::vector<PoolBase*>& includes,
                                const std::vector<PoolBase*>& excludes) const;
    /// The pools this filter watches, includes first.
    [[nodiscard]] const std::vector<PoolBase*>& Includes() const noexcept { return includes_; }
    /// The excluded pools.
    [[nodiscard]] const std::vector<PoolBase*>& Excludes() const noexcept { return excludes_; }

    // World calls these when components or entities change.

    /// A watched component of slot `id` was added or removed.
    void Refresh(std::uint32_t id);
    /// Slot `id` was destroyed: its place becomes a hole at once, so no iteration visits it.
    void OnDestroyed(std::uint32_t id) noexcept;
    /// Adds every live entity that matches, in id order (for a filter made after entities exist).
    void Populate(std::uint32_t slotCount);

private:
    void Lock() noexcept;
    void Unlock();
    void Apply(std::uint32_t id);
    void Append(std::uint32_t id);
    void MakeHole(std::uint32_t id) noexcept;
    void Compact() noexcept;
    void EnsureSlot(std::uint32_t id);

    World* world_;
    std::vector<PoolBase*> includes_;
    std::vector<PoolBase*> excludes_;
    std::vector<Entity> members_;           // entry order; Id == kHole marks a removed member
    std::vector<std::uint32_t> position_;   // entity id -> index in members_, or kNone
    std::vector<std::uint32_t> pending_;    // ids changed while locked, in order of first change
    std::vector<std::uint8_t> isPending_;   // entity id -> listed in pending_
    std::uint32_t holes_ = 0;
    std::uint32_t locks_ = 0;
};

}  // namespace Engine::Ecs
