#pragma once
// A chain of cut segments being assembled into a cap loop, in a ring buffer so that segments
// can be attached at either end.

#include <cstdint>
#include <memory>
#include <vector>

#include "splitting/core/Edges.h"

namespace Orvan::Splitting {

class SortedLoop {
public:
    /// Number of segments in the chain.
    int Count = 0;

    /// A chain holding `firstElement`, with room for `capacity` segments in all.
    SortedLoop(int capacity, const VertexEdge& firstElement);

    /// The chain's first segment.
    const VertexEdge& First() const { return rawArray[static_cast<size_t>(first)]; }
    /// The chain's last segment.
    const VertexEdge& Last() const { return rawArray[static_cast<size_t>(last)]; }

    /// Appends `edge` when its V1 meets Last().V2, else prepends it when its V2 meets First().V1
    /// (meeting: squared distance below 1e-12); false when it fits neither end.
    bool TryAdd(const VertexEdge& edge);
    /// The chain from First() to Last().
    std::vector<VertexEdge> ToArray() const;
    /// True when First().V1 is approximately Last().V2: the chain is a closed loop.
    bool IsClosed() const;

private:
    int first = 0;
    int last = 0;
    std::vector<VertexEdge> rawArray;
};

}  // namespace Orvan::Splitting
