/*
 * Stores a callable of a matching signature behind a table of four function pointers, picked when
 * the callable goes in. `ops_` is both the link to that table and the sign that something is held,
 * so every path that fills, moves or empties an object keeps it in step with `storage_`. The
 * storage holds the callable itself or a pointer to its block, and `Inline` settles which for each
 * type, in construction, access, copy, move and destruction alike.
 */
#pragma once
// A callable like std::function, kept inside the object when it fits `Capacity` bytes (std::function
// keeps 16, less than a lambda holding two references) and in a kept block (BlockPool.h) when it
// does not: making, copying and calling one takes nothing from the heap. Tweens' callbacks use it.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/reactive/BlockPool.h"

namespace Engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}  // NOLINT: as std::function
    // Leaves out InplaceFunction itself; otherwise copying a non-const object would pick this
    // template and wrap it as one more callable.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {  // NOLINT: as std::function
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer
        }
        if constexpr (Inline<D>) {
            ::new (storage_) D(std::forward<F>(f));
        } else {
            ::new (storage_) D*(::new (TakeBlock(sizeof(D))) D(std::forward<F>(f)));
        }
        ops_ = &OpsOf<D>;
    }
    InplaceFunction(const InplaceFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(storage_, other.storage_);
    }
    InplaceFunction(InplaceFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_) ops_->move(storage_, other.storage_);
        other.ops_ = nullptr;
    }
    // Taking `other` by value finishes a copy that may throw before the held callable is
    // destroyed, and lets self-assignment work.
    InplaceFunction& operator=(InplaceFunction other) noexcept {
        Reset();
        ops_ = other.ops_;
        if (ops_) ops_->move(storage_, other.storage_);
        // The move left nothing to destroy there, so `other` must not run `destroy` when it ends.
        other.ops_ = nullptr;
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* self, Args&&... args);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` with nothing to destroy
        void (*destroy)(void* self) noexcept;
    };

    // The nothrow move is needed because the table's `move` is noexcept. At the default capacity
    // an ordinary 40-byte lambda stays inside, while a 56-byte one goes to a block, which the pool
    // rounds up to 128 bytes.
    template <class D>
    static constexpr bool Inline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                   std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static D& Get(void* self) {
        if constexpr (Inline<D>) {
            return *std::launder(static_cast<D*>(self));
        } else {
            return **static_cast<D**>(self);
        }
    }

    template <class D>
    static constexpr Ops OpsOf = {
        [](void* self, Args&&... args) -> R { return std::invoke(Get<D>(self), std::forward<Args>(args)...); },
        [](void* to, const void* from) {
            const D& source = Get<D>(const_cast<void*>(from));
            if constexpr (Inline<D>) {
                ::new (to) D(source);
            } else {
                ::new (to) D*(::new (TakeBlock(sizeof(D))) D(source));
            }
        },
        [](void* to, void* from) noexcept {
            // For a callable in a block only the pointer changes hands: the object keeps its
            // address and its move constructor does not run.
            if constexpr (Inline<D>) {
                ::new (to) D(std::move(Get<D>(from)));
                Get<D>(from).~D();
            } else {
                ::new (to) D*(*static_cast<D**>(from));
            }
        },
        [](void* self) noexcept {
            if constexpr (Inline<D>) {
                Get<D>(self).~D();
            } else {
                D* object = *static_cast<D**>(self);
                object->~D();
                // The size must equal the one given to TakeBlock, because the pool picks the free
                // list from it.
                GiveBlock(object, sizeof(D));
            }
        },
    };

    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace Engine
