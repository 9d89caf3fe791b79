#pragma once
// Storage of one component type in one world. Internal to World; systems go through World.
//
// Values are stored by entity id in fixed pages that never move, so a reference returned by
// World::Get stays pointing at live storage until the world is destroyed: removing the component
// (of this or any other entity) or growing the pool never frees or shifts it. A removed value is
// reset to its default, so a stale reference reads a default record, never freed memory.
// A dense owner list (swap-with-last) serves counting and removing every component of the type.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Ecs {

namespace Detail {
inline constexpr std::uint32_t kNone = UINT32_MAX;
}  // namespace Detail

/// The type-independent part of a pool: who owns a component of this type.
class PoolBase {
public:
    PoolBase(std::size_t typeIndex, std::string_view typeName, std::uint32_t entityCapacity);
    virtual ~PoolBase() = default;
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    /// True when entity slot `id` holds this component.
    [[nodiscard]] bool Has(std::uint32_t id) const noexcept {
        return id < ownerIndex_.size() && ownerIndex_[id] != Detail::kNone;
    }
    /// Number of entities holding this component.
    [[nodiscard]] std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(owners_.size()); }
    /// Entity slot ids holding the component, in no promised order.
    [[nodiscard]] const std::vector<std::uint32_t>& Owners() const noexcept { return owners_; }
    /// Global type index of the component.
    [[nodiscard]] std::size_t TypeIndexValue() const noexcept { return typeIndex_; }
    /// Readable name of the component type.
    [[nodiscard]] std::string_view TypeNameValue() const noexcept { return typeName_; }

    /// Removes the component of slot `id` (which must hold one) and resets its value to default.
    virtual void Remove(std::uint32_t id) = 0;

protected:
    void AddOwner(std::uint32_t id);
    void RemoveOwner(std::uint32_t id) noexcept;

private:
    std::vector<std::uint32_t> ownerIndex_;  // entity id -> index in owners_, or kNone
    std::vector<std::uint32_t> owners_;
    std::size_t typeIndex_;
    std::string_view typeName_;
};

/// Paged storage of component type T.
template <class T>
class Pool final : public PoolBase {
public:
    static constexpr std::uint32_t kPageShift = 8;
    static constexpr std::uint32_t kPageSize = 1u << kPageShift;

    /// A pool with pages for entity ids [0, entityCapacity) made up front.
    Pool(std::size_t typeIndex, std::string_view typeName, std::uint32_t entityCapacity)
        : PoolBase(typeIndex, typeName, entityCapacity) {
        pages_.reserve((entityCapacity >> kPageShift) + 1);
        for (std::uint32_t id = 0; id < entityCapacity; id += kPageSize) {
            EnsurePage(id);
        }
    }

    /// The value of slot `id`; the slot must hold the component.
    [[nodiscard]] T& At(std::uint32_t id) noexcept { return pages_[id >> kPageShift][id & (kPageSize - 1)]; }
    /// As At, read-only.
    [[nodiscard]] const T& At(std::uint32_t id) const noexcept {
        return pages_[id >> kPageShift][id & (kPageSize - 1)];
    }

    /// Gives slot `id` (which must not hold the component) the value `value` and returns it.
    T& Insert(std::uint32_t id, T value) {
        EnsurePage(id);
        AddOwner(id);
        T& slot = At(id);
        slot = std::move(value);
        return slot;
    }

    void Remove(std::uint32_t id) override {
        RemoveOwner(id);
        At(id) = T{};
    }

private:
    void EnsurePage(std::uint32_t id) {
        const std::uint32_t page = id >> kPageShift;
        if (page >= pages_.size()) {
            pages_.resize(page + 1);
        }
        if (!pages_[page]) {
            pages_[page] = std::make_unique<T[]>(kPageSize);
        }
    }

    std::vector<std::unique_ptr<T[]>> pages_;
};

}  // namespace Engine::Ecs
