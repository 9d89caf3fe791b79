#pragma once
// A growable list whose storage and element count are open to its users, so that hot loops can
// write whole runs of elements into the storage and raise Count once, without a call per
// element. Storage slots past Count hold unspecified values until written.

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Orvan::Splitting {

template <typename T>
class FList {
public:
    /// Storage of every list created without a capacity: no slots.
    static constexpr T* EmptyArray = nullptr;

    /// Number of elements in use, at the start of the storage. Callers may raise it after
    /// writing into the storage, up to Capacity().
    int Count = 0;

    /// A list with capacity 0.
    FList() = default;
    /// A list with `capacity` slots and no elements.
    explicit FList(int capacity) { Allocate(capacity); }

    FList(const FList& other) { CopyFrom(other); }
    FList& operator=(const FList& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    FList(FList&& other) noexcept
        : Count(std::exchange(other.Count, 0)),
          _rawArray(std::move(other._rawArray)),
          _capacity(std::exchange(other._capacity, 0)) {}
    FList& operator=(FList&& other) noexcept {
        Count = std::exchange(other.Count, 0);
        _rawArray = std::move(other._rawArray);
        _capacity = std::exchange(other._capacity, 0);
        return *this;
    }

    /// Number of slots of the storage.
    int Capacity() const { return _capacity; }
    /// Replaces the storage with exactly `value` slots keeping the first Count elements; throws
    /// std::out_of_range when value < Count (the list is then unchanged).
    void Capacity(int value) {
        if (value < Count) throw std::out_of_range("value: capacity below Count");
        if (value == _capacity) return;
        Reallocate(value);
    }

    /// The storage itself (not a copy); nullptr while the capacity is 0.
    T* RawArray() { return _rawArray.get(); }
    const T* RawArray() const { return _rawArray.get(); }

    /// Element i, unchecked (i in [0, Capacity())).
    T& operator[](int i) { return _rawArray[i]; }
    const T& operator[](int i) const { return _rawArray[i]; }

    T* begin() { return _rawArray.get(); }
    T* end() { return _rawArray.get() + Count; }
    const T* begin() const { return _rawArray.get(); }
    const T* end() const { return _rawArray.get() + Count; }

    /// Appends item, growing first when the list is full.
    void Add(const T& item) {
        if (Count == _capacity) {
            T copy = item;  // item may live in the storage about to be replaced
            GrowIfNeeded(1);
            _rawArray[Count++] = std::move(copy);
            return;
        }
        _rawArray[Count++] = item;
    }

    /// First index in [0, Count) whose element equals item, or -1.
    int IndexOf(const T& item) const {
        for (int i = 0; i < Count; ++i)
            if (_rawArray[i] == item) return i;
        return -1;
    }

    /// Removes the first element equal to item; true when one was removed.
    bool Remove(const T& item) {
        const int i = IndexOf(item);
        if (i < 0) return false;
        RemoveAt(i);
        return true;
    }

    /// Removes element `index` and closes the gap; throws std::out_of_range naming "index"
    /// when index is outside [0, Count).
    void RemoveAt(int index) {
        if (index < 0 || index >= Count) throw std::out_of_range("index: " + std::to_string(index) + " outside [0, " + std::to_string(Count) + ")");
        Shift(index, -1);
        _rawArray[Count] = T{};
    }

    /// Makes room for `newCount` more elements: the capacity becomes the largest of twice the
    /// capacity, 4 and Count + newCount, when Count + newCount exceeds it.
    void GrowIfNeeded(int newCount) {
        const int needed = Count + newCount;
        if (needed <= _capacity) return;
        Reallocate(std::max({_capacity * 2, 4, needed}));
    }

    /// Moves the tail [start, Count) by `delta` slots (negative: towards the front, freed slots
    /// reset to T{}); never grows the storage.
    void Shift(int start, int delta) {
        if (delta < 0) start -= delta;
        if (start < Count) std::move(_rawArray.get() + start, _rawArray.get() + Count, _rawArray.get() + start + delta);
        Count += delta;
        if (delta < 0) std::fill(_rawArray.get() + Count, _rawArray.get() + Count - delta, T{});
    }

    /// Count = 0 without touching the storage (the next user overwrites it).
    void Clear() { Count = 0; }

    /// Count = 0 and at least `capacity` slots, keeping the storage when it is large enough:
    /// lets a reused owner start a new run without reallocating.
    void ResetWithCapacity(int capacity) {
        Count = 0;
        if (capacity > _capacity) Allocate(capacity);
    }

private:
    void Allocate(int capacity) {
        _capacity = std::max(capacity, 0);
        _rawArray = _capacity ? std::make_unique_for_overwrite<T[]>(static_cast<size_t>(_capacity)) : nullptr;
    }
    void Reallocate(int capacity) {
        std::unique_ptr<T[]> next = capacity ? std::make_unique_for_overwrite<T[]>(static_cast<size_t>(capacity)) : nullptr;
        std::move(_rawArray.get(), _rawArray.get() + Count, next.get());
        _rawArray = std::move(next);
        _capacity = capacity;
    }
    void CopyFrom(const FList& other) {
        Allocate(other._capacity);
        Count = other.Count;
        std::copy(other._rawArray.get(), other._rawArray.get() + other.Count, _rawArray.get());
    }

    std::unique_ptr<T[]> _rawArray;
    int _capacity = 0;
};

}  // namespace Orvan::Splitting
