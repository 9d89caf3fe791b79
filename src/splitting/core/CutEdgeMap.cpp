#include "splitting/core/CutEdgeMap.h"

#include <algorithm>
#include <bit>

namespace Orvan::Splitting {

void CutEdgeMap::Allocate(uint32_t slots) {
    _slots = std::make_unique<Slot[]>(slots);  // zeroed: stamp 0 is never a live stamp
    _capacity = slots;
    Use(slots);
    _stamp = 1;
    _count = 0;
}

void CutEdgeMap::Use(uint32_t slots) {
    _mask = slots - 1;
    _shift = 64 - std::countr_zero(slots);
}

void CutEdgeMap::Reset(int expectedEntries) {
    uint32_t want = std::bit_ceil(static_cast<uint32_t>(expectedEntries < 32 ? 64 : 2 * expectedEntries));
    if (!_slots || want > _capacity) {
        Allocate(want);
        return;
    }
    // A larger table kept from an earlier split is used only up to the size wanted now (or the
    // size an earlier split had to grow to), so that the lookups stay within few cache lines;
    // its other slots are stale and never read.
    Use(std::max(want, _grownTo));
    _count = 0;
    if (++_stamp == 0) {  // stamps wrapped: old slots could look live, so clear once
        for (uint32_t i = 0; i < _capacity; ++i) _slots[i].stamp = 0;
        _stamp = 1;
    }
}

int32_t CutEdgeMap::Find(IndexEdge edge) const {
    if (!_slots) return -1;
    const uint64_t key = edge.Key();
    for (uint32_t i = Home(key);; i = (i + 1) & _mask) {
        const Slot& s = _slots[i];
        if (s.stamp != _stamp) return -1;
        if (s.key == key) return s.value;
    }
}

void CutEdgeMap::Grow() {
    std::unique_ptr<Slot[]> old = std::move(_slots);
    const uint32_t oldSize = _mask + 1, oldStamp = _stamp;
    const int count = _count;
    Allocate(oldSize * 2);
    _grownTo = oldSize * 2;
    for (uint32_t j = 0; j < oldSize; ++j) {
        const Slot& s = old[j];
        if (s.stamp != oldStamp) continue;
        uint32_t i = Home(s.key);
        while (_slots[i].stamp == _stamp) i = (i + 1) & _mask;
        _slots[i] = {s.key, s.value, _stamp};
    }
    _count = count;
}

}  // namespace Orvan::Splitting
