/*
 * Grows a chain outward from slot 0: appends fill the array upward, prepends fill it downward from
 * the top slot, and ToArray joins the two stretches in chain order.
 */
#include "splitting/core/SortedLoop.h"

namespace Orvan::Splitting {

namespace {
constexpr float kJoin = 1e-12f;  // squared join distance, MeshSplitterBase::SqrErrorThreshold
}

SortedLoop::SortedLoop(int capacity, const VertexEdge& firstElement) : Count(1), rawArray(static_cast<size_t>(capacity < 1 ? 1 : capacity)) {
    rawArray[0] = firstElement;
}

bool SortedLoop::TryAdd(const VertexEdge& edge) {
    const int length = static_cast<int>(rawArray.size());
    if (Count >= length) return false;  // full: the caller gave more segments than it said
    if (SqrMagnitude(edge.V1 - Last().V2) < kJoin) {
        ++last;
        ++Count;
        rawArray[static_cast<size_t>(last)] = edge;
        return true;
    }
    if (SqrMagnitude(edge.V2 - First().V1) < kJoin) {
        // Wraps below 0: with length 4, first goes 0, 3, 2. The full check above keeps it from
        // running into last.
        first = (first + length - 1) % length;
        ++Count;
        rawArray[static_cast<size_t>(first)] = edge;
        return true;
    }
    return false;
}

std::vector<VertexEdge> SortedLoop::ToArray() const {
    std::vector<VertexEdge> out;
    out.reserve(static_cast<size_t>(Count));
    const int length = static_cast<int>(rawArray.size());
    // Prepended segments occupy the top slots and lead the chain; while first is 0 the loop below
    // covers everything.
    if (first != 0)
        for (int i = first; i < length; ++i) out.push_back(rawArray[static_cast<size_t>(i)]);
    for (int i = 0; i <= last; ++i) out.push_back(rawArray[static_cast<size_t>(i)]);
    return out;
}

bool SortedLoop::IsClosed() const { return Approximately(First().V1, Last().V2); }

}  // namespace Orvan::Splitting
