#pragma once
// The map from cut source edge to the combined index of its cut point: open addressing on the
// order-free 64-bit edge key with linear probing. Slots carry the stamp of the split that wrote
// them, so a reused map starts a new split without clearing its table.

#include <cstdint>
#include <memory>

#include "splitting/core/Edges.h"

namespace Orvan::Splitting {

class CutEdgeMap {
public:
    /// Forgets every entry and makes room for about `expectedEntries` before the first growth.
    void Reset(int expectedEntries);
    /// Number of entries.
    int Count() const { return _count; }
    /// The value stored for `edge`, or -1.
    int32_t Find(IndexEdge edge) const;
    /// The value stored for `edge`; when there is none, stores `value` and returns it.
    int32_t FindOrAdd(IndexEdge edge, int32_t value) {
        const uint64_t key = edge.Key();
        uint32_t i = Home(key);
        for (;;) {
            Slot& s = _slots[i];
            if (s.stamp != _stamp) break;
            if (s.key == key) return s.value;
            i = (i + 1) & _mask;
        }
        if (2 * (_count + 1) > static_cast<int>(_mask + 1)) {
            Grow();
            return FindOrAdd(edge, value);
        }
        _slots[i] = {key, value, _stamp};
        ++_count;
        return value;
    }

private:
    struct Slot {
        uint64_t key;
        int32_t value;
        uint32_t stamp;
    };
    uint32_t Home(uint64_t key) const { return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> _shift) & _mask; }
    void Allocate(uint32_t slots);
    void Use(uint32_t slots);
    void Grow();

    std::unique_ptr<Slot[]> _slots;
    uint32_t _capacity = 0;  // slots allocated; the first _mask + 1 are in use
    uint32_t _grownTo = 0;   // the largest size growth reached: later splits start there
    uint32_t _mask = 0;
    int _shift = 64;
    uint32_t _stamp = 1;
    int _count = 0;
};

}  // namespace Orvan::Splitting
