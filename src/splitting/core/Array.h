#pragma once
// The splitter's array type: a std::vector whose resize does not zero trivially constructible
// elements, so that output arrays that are about to be overwritten cost one write, not two.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvan::Splitting {

template <typename T, typename Base = std::allocator<T>>
struct DefaultInitAllocator : Base {
    using Traits = std::allocator_traits<Base>;
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U, typename Traits::template rebind_alloc<U>>;
    };
    using Base::Base;
    DefaultInitAllocator() = default;
    template <typename U, typename B>
    DefaultInitAllocator(const DefaultInitAllocator<U, B>& other) noexcept : Base(other) {}

    /// Value-less construction default-initialises (no zeroing for trivial types).
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) { Traits::construct(static_cast<Base&>(*this), p, std::forward<Args>(args)...); }
};

/// A contiguous array of T; `resize(n)` leaves new trivial elements unwritten, `resize(n, v)` fills.
template <typename T>
using Array = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace Orvan::Splitting
