#pragma once
// The two edge records of the splitter: a segment of the cut line, and a source edge named by
// its vertex indices (the key of the cut-edge map).

#include <cstddef>
#include <cstdint>
#include <functional>

#include "splitting/core/Math.h"

namespace Orvan::Splitting {

/// One segment of the cut line, world space.
struct VertexEdge {
    /// Start point.
    Vector3 V1;
    /// End point.
    Vector3 V2;
    /// Position of the start point's vertex in the splitter's new-vertex lists (from 0).
    int32_t OriginalIndex;

    VertexEdge() = default;
    /// Sets the three fields.
    constexpr VertexEdge(Vector3 v1, Vector3 v2, int32_t originalIndex) : V1(v1), V2(v2), OriginalIndex(originalIndex) {}

    /// True when `other` is this segment traversed the other way (ends approximately equal).
    constexpr bool Equals(const VertexEdge& other) const { return Approximately(V1, other.V2) && Approximately(V2, other.V1); }
    friend constexpr bool operator==(const VertexEdge& a, const VertexEdge& b) { return a.Equals(b); }
};

/// A source mesh edge by its two vertex indices; (a, b) and (b, a) are the same edge.
struct IndexEdge {
    int32_t V1;
    int32_t V2;

    IndexEdge() = default;
    /// Sets the two fields.
    constexpr IndexEdge(int32_t v1, int32_t v2) : V1(v1), V2(v2) {}

    /// True for the same two indices in either order.
    constexpr bool Equals(const IndexEdge& other) const {
        return (V1 == other.V1 && V2 == other.V2) || (V1 == other.V2 && V2 == other.V1);
    }
    friend constexpr bool operator==(const IndexEdge& a, const IndexEdge& b) { return a.Equals(b); }
    /// V1 XOR V2: the same for both orders.
    constexpr int32_t GetHashCode() const { return V1 ^ V2; }
    /// Order-free 64-bit key (smaller index high), what the cut-edge map stores.
    constexpr uint64_t Key() const {
        const uint32_t a = static_cast<uint32_t>(V1), b = static_cast<uint32_t>(V2);
        return a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
    }
};

}  // namespace Orvan::Splitting

template <>
struct std::hash<Orvan::Splitting::IndexEdge> {
    size_t operator()(const Orvan::Splitting::IndexEdge& e) const noexcept { return static_cast<size_t>(static_cast<uint32_t>(e.GetHashCode())); }
};
