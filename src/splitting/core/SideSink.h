#pragma once
// One side of a split written straight into a caller's containers (an engine's meshes) instead of
// the arrays of the MeshData the split returns: the side is handed over as ranges that read the
// source and the new vertices through the side's numbering while they are walked, so its values
// are written once, where they are to stay.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "splitting/core/Math.h"

namespace Orvan::Splitting {

/// A stretch of a side's output vertices that are consecutive vertices of one array: the source's
/// (combined index below the source count) or the new vertices'.
struct SideRun {
    int32_t first;  // combined index of its first vertex
    int32_t count;
};

/// One channel of a side: its values in output order. Empty when the source lacks the channel.
template <typename T>
class SideChannel {
public:
    SideChannel() = default;
    /// The runs of `runs` read from `source` below its size and from `added` above it.
    SideChannel(std::span<const SideRun> runs, size_t count, std::span<const T> source, const T* added)
        : _runs(runs), _count(source.empty() ? 0 : count), _source(source.data()),
          _added(added - static_cast<std::ptrdiff_t>(source.size())), _sourceCount(static_cast<int32_t>(source.size())) {}

    bool empty() const { return _count == 0; }
    size_t size() const { return _count; }

    /// visit(const T* first, size_t count) for each run of values, in order.
    template <typename Visit>
    void ForEachRun(Visit&& visit) const {
        if (empty()) return;
        for (const SideRun& r : _runs) visit((r.first < _sourceCount ? _source : _added) + r.first, static_cast<size_t>(r.count));
    }
    /// The values into `out`, a vector of a type laid out as T (its memory reused), a run at a time.
    template <typename E, typename A>
    void CopyTo(std::vector<E, A>& out) const {
        static_assert(sizeof(E) == sizeof(T) && std::is_trivially_copyable_v<E> && std::is_trivially_copyable_v<T>);
        out.clear();
        out.reserve(_count);
        ForEachRun([&out](const T* first, size_t count) {
            const E* from = reinterpret_cast<const E*>(first);
            if (count >= kLongRun) {
                out.insert(out.end(), from, from + count);
                return;
            }
            for (size_t k = 0; k < count; ++k) out.push_back(from[k]);  // a call per run would cost more
        });
    }

private:
    static constexpr size_t kLongRun = 32;
    std::span<const SideRun> _runs;
    size_t _count = 0;
    const T* _source = nullptr;
    const T* _added = nullptr;  // offset so that a combined index reads it directly
    int32_t _sourceCount = 0;
};

/// A side as a sink receives it; valid during SideSink::Write only.
struct SideRanges {
    SideChannel<Vector3> vertices;
    SideChannel<Vector3> normals;
    SideChannel<Vector4> tangents;
    SideChannel<Vector2> uv;
    SideChannel<Vector2> uv2;
    SideChannel<Color> colors;
    SideChannel<BoneWeight> boneWeights;
    std::span<const Matrix4x4> bindPoses;
    /// Triangle lists of the side's non-empty submeshes (source submeshes in order, then the
    /// cap), in output numbering.
    std::span<const std::span<const int32_t>> triangles;
};

/// Receives one side of a split (see MeshSplitterBase::WriteSidesTo). Write may run on a thread
/// of the split's own while the other side is written on the split's thread.
class SideSink {
public:
    virtual void Write(const SideRanges& side) = 0;

protected:
    ~SideSink() = default;
};

}  // namespace Orvan::Splitting
