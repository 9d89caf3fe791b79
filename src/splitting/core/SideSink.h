#pragma once
// One side of a split written straight into a caller's containers (an engine's meshes) instead of
// the arrays of the MeshData the split returns: the side is handed over as ranges that read the
// source and the new vertices through the side's numbering while they are walked, so its values
// are written once, where they are to stay.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "splitting/core/Math.h"

namespace Orvan::Splitting {

/// One channel of a side: its values in output order. Empty when the source lacks the channel.
template <typename T>
class SideChannel {
public:
    SideChannel() = default;
    /// Output vertex i is combined index firstUse[i]: source[v] below sourceCount, added[v - sourceCount] above.
    SideChannel(const int32_t* firstUse, size_t count, std::span<const T> source, const T* added)
        : _firstUse(firstUse), _count(source.empty() ? 0 : count), _source(source.data()),
          _added(added - static_cast<std::ptrdiff_t>(source.size())), _sourceCount(static_cast<int32_t>(source.size())) {}

    /// The values as `Out`, a type laid out as T: a random-access range for a container's assign.
    template <typename Out>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Out;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Out;

        Iterator() = default;
        Iterator(const SideChannel* c, const int32_t* at) : _c(c), _at(at) {}
        Out operator*() const {
            const int32_t v = *_at;
            return std::bit_cast<Out>(v < _c->_sourceCount ? _c->_source[v] : _c->_added[v]);
        }
        Out operator[](difference_type k) const { return *(*this + k); }
        Iterator& operator++() { return ++_at, *this; }
        Iterator operator++(int) { Iterator t = *this; ++_at; return t; }
        Iterator& operator--() { return --_at, *this; }
        Iterator operator--(int) { Iterator t = *this; --_at; return t; }
        Iterator& operator+=(difference_type k) { return _at += k, *this; }
        Iterator& operator-=(difference_type k) { return _at -= k, *this; }
        friend Iterator operator+(Iterator i, difference_type k) { return i += k; }
        friend Iterator operator+(difference_type k, Iterator i) { return i += k; }
        friend Iterator operator-(Iterator i, difference_type k) { return i -= k; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a._at - b._at; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._at == b._at; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a._at <=> b._at; }

    private:
        const SideChannel* _c = nullptr;
        const int32_t* _at = nullptr;
    };

    bool empty() const { return _count == 0; }
    size_t size() const { return _count; }
    template <typename Out = T>
    Iterator<Out> begin() const { return {this, _firstUse}; }
    template <typename Out = T>
    Iterator<Out> end() const { return {this, _firstUse + _count}; }

private:
    const int32_t* _firstUse = nullptr;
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
