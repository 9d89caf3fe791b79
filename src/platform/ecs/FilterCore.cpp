/*
 * Keeps the list of entities that match a filter's pools and lets it be walked while components
 * change. Each iterator holds a lock; ids changed meanwhile wait in pending_ until the last lock
 * goes, and Apply then compares each one's membership with Matches. A removal leaves a hole so
 * that other entries keep their index, and the holes are squeezed out when the next outermost
 * iteration starts.
 */
#include "platform/ecs/FilterCore.h"

#include "platform/ecs/World.h"

#include <algorithm>

namespace Engine::Ecs {

// Iterator

FilterCore::Iterator::Iterator(FilterCore& core) : core_(&core) {
    // Must come first: taking the lock may compact the list, which changes the size read below.
    core_->Lock();
    members_ = core_->members_.data();
    end_ = static_cast<std::uint32_t>(core_->members_.size());
    SkipDestroyed();
}

FilterCore::Iterator::Iterator(Iterator&& other) noexcept
    : core_(other.core_), members_(other.members_), index_(other.index_), end_(other.end_) {
    // Hands the single lock over, so the moved-from iterator's destructor does not unlock a second
    // time.
    other.core_ = nullptr;
    other.index_ = other.end_;
}

FilterCore::Iterator::~Iterator() {
    if (core_ != nullptr) {
        core_->Unlock();
    }
}

// FilterCore

FilterCore::FilterCore(World& world, std::vector<PoolBase*> includes, std::vector<PoolBase*> excludes,
                       std::uint32_t memberCapacity, std::uint32_t entityCapacity)
    : world_(&world), includes_(std::move(includes)), excludes_(std::move(excludes)) {
    members_.reserve(memberCapacity);
    pending_.reserve(memberCapacity);
    position_.assign(entityCapacity, Detail::kNone);
    isPending_.assign(entityCapacity, 0);
}

bool FilterCore::Contains(Entity entity) const noexcept {
    return entity.Id < position_.size() && position_[entity.Id] != Detail::kNone &&
           members_[position_[entity.Id]] == entity;
}

bool FilterCore::Matches(std::uint32_t id) const noexcept {
    for (const PoolBase* pool : includes_) {
        if (!pool->Has(id)) {
            return false;
        }
    }
    for (const PoolBase* pool : excludes_) {
        if (pool->Has(id)) {
            return false;
        }
    }
    return true;
}

bool FilterCore::HasLists(const std::vector<PoolBase*>& includes, const std::vector<PoolBase*>& excludes) const {
    // Both sides are kept sorted and unique by World::GetFilter.
    return includes_ == includes && excludes_ == excludes;
}

void FilterCore::Refresh(std::uint32_t id) {
    if (locks_ == 0) {
        Apply(id);
        return;
    }
    // The id may lie past both arrays, so they are grown before isPending_ is indexed.
    EnsureSlot(id);
    if (isPending_[id] == 0) {
        isPending_[id] = 1;
        pending_.push_back(id);
    }
}

void FilterCore::OnDestroyed(std::uint32_t id) noexcept {
    if (id < position_.size() && position_[id] != Detail::kNone) {
        MakeHole(id);
    }
}

void FilterCore::Populate(std::uint32_t slotCount) {
    // Dead slots hold no components, so Matches alone rules them out.
    for (std::uint32_t id = 0; id < slotCount; ++id) {
        if (Matches(id)) {
            Append(id);
        }
    }
}

void FilterCore::Lock() noexcept {
    // Compacts for the outermost lock only; doing so for a nested one would shift entries under
    // the outer iterator.
    if (locks_ == 0 && holes_ > 0) {
        Compact();
    }
    ++locks_;
}

void FilterCore::Unlock() {
    if (--locks_ > 0) {
        return;
    }
    // Judge each changed entity by what it holds now, whatever happened to it on the way.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const std::uint32_t id = pending_[i];
        // Cleared so that a later iteration can queue this id again.
        isPending_[id] = 0;
        // A component added and then removed under the lock leaves membership and match equal, so
        // nothing happens here.
        Apply(id);
    }
    pending_.clear();
}

void FilterCore::Apply(std::uint32_t id) {
    const bool isMember = id < position_.size() && position_[id] != Detail::kNone;
    const bool shouldBe = Matches(id);
    if (shouldBe && !isMember) {
        Append(id);
    } else if (!shouldBe && isMember) {
        MakeHole(id);
    }
}

void FilterCore::Append(std::uint32_t id) {
    EnsureSlot(id);
    // Read before the push, the size is the index the new entry will get.
    position_[id] = static_cast<std::uint32_t>(members_.size());
    members_.push_back(Entity{id, world_->slots_[id].Generation});
}

void FilterCore::MakeHole(std::uint32_t id) noexcept {
    members_[position_[id]].Id = kHole;
    position_[id] = Detail::kNone;
    ++holes_;
}

void FilterCore::Compact() noexcept {
    std::uint32_t write = 0;
    for (std::uint32_t read = 0; read < members_.size(); ++read) {
        const Entity member = members_[read];
        if (member.Id == kHole) {
            continue;
        }
        // Ids 3, hole, 5 become 3, 5: entry 5 moves to index 1 and position_[5] follows it.
        members_[write] = member;
        position_[member.Id] = write;
        ++write;
    }
    members_.resize(write);
    holes_ = 0;
}

void FilterCore::EnsureSlot(std::uint32_t id) {
    if (id < position_.size()) {
        return;
    }
    // With 4 slots, id 4 grows the arrays to 8 and id 20 grows them to 21. Both arrays get the
    // same size, so the check on position_ covers isPending_ too.
    const std::size_t size = std::max<std::size_t>(id + 1, position_.size() * 2);
    position_.resize(size, Detail::kNone);
    isPending_.resize(size, 0);
}

}  // namespace Engine::Ecs
