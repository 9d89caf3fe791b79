#pragma once
// Cap-segment chaining exactly as defined, the yardstick of the fast SortCaps for the cap tests
// and the fuzz harness: passes from the last remaining segment down, attaching whatever fits at
// the moment, one removal at a time; a chain that closes is a loop.
#include <vector>

#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/SortedLoop.h"

namespace Orvan::Splitting::Testing {

inline std::vector<std::vector<VertexEdge>> ReferenceSortCaps(FList<VertexEdge> capEdges) {
    std::vector<SortedLoop> loops;
    while (capEdges.Count > 2) {
        SortedLoop loop(capEdges.Count, capEdges[capEdges.Count - 1]);
        capEdges.RemoveAt(capEdges.Count - 1);
        bool added;
        do {
            added = false;
            for (int i = capEdges.Count - 1; i >= 0; --i)
                if (loop.TryAdd(capEdges[i])) {
                    capEdges.RemoveAt(i);
                    added = true;
                }
        } while (added);
        if (Approximately(loop.First().V1, loop.Last().V2)) loops.push_back(loop);
    }
    return MeshSplitterBase::ConvertSortedLoopsToArrays(loops);
}

}  // namespace Orvan::Splitting::Testing
