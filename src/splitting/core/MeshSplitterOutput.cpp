// One side's compact mesh: vertices renumbered in order of first use by the side's triangles.

#include "splitting/core/MeshSplitterBase.h"

#include <exception>
#include <system_error>
#include <thread>

namespace Orvan::Splitting {

namespace {

// One channel of the gather: the output array sized for n (empty when the source lacks the
// channel) and where combined index v reads from: the source array below the source count, the
// new-vertex list above it (one base pointer serves both, offset by the source count).
template <typename T>
struct GatherChannel {
    Array<T> out;
    const T* src = nullptr;
    const T* add = nullptr;
    T* dst = nullptr;
    GatherChannel(Array<T>&& recycled, std::span<const T> source, const FList<T>& added, int n, int sourceCount) : out(std::move(recycled)) {
        out.clear();
        if (source.empty()) return;
        out.resize(static_cast<size_t>(n));
        src = source.data();
        add = added.RawArray() - sourceCount;
        dst = out.data();
    }
    void Copy(int i, int v, bool fromSource) const {
        if (dst) dst[i] = fromSource ? src[v] : add[v];
    }
};

// The triangle lists of a side's non-empty submeshes, in order, reusing `lists`; fill(list,
// first entry, count) writes each from the side's storage (empty submeshes own no entries there).
template <typename Fill>
std::vector<Array<int32_t>> SideLists(std::vector<Array<int32_t>>&& lists, const int32_t* triangles, const std::vector<int32_t>& subMeshes, Fill&& fill) {
    size_t used = 0;
    int64_t offset = 0;
    for (const int32_t count : subMeshes) {
        if (count <= 0) continue;
        if (used == lists.size()) lists.emplace_back();
        fill(lists[used++], triangles + offset, count);
        offset += count;
    }
    lists.resize(used);
    return std::move(lists);
}

// Runs `first` on a thread of its own while `second` runs here when `together` (and a thread can
// be started), else one after the other; returns once both are done, with the first error raised.
template <typename First, typename Second>
void RunBoth(bool together, First&& first, Second&& second) {
    std::thread helper;
    std::exception_ptr firstError;
    if (together) {
        try {
            helper = std::thread([&] {
                try {
                    first();
                } catch (...) {
                    firstError = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had (a build without threads): the same work, one side after the other.
        }
    }
    if (!helper.joinable()) {
        first();
        second();
        return;
    }
    try {
        second();
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace

MeshData MeshSplitterBase::CreateMeshData(const int32_t* triangles, const std::vector<int32_t>& subMeshes) {
    const int V = _work.originalVerticesCount;
    const size_t total = static_cast<size_t>(V) + static_cast<size_t>(_work.verticesNew.Count);
    if (_remap.size() < total) _remap.resize(total, -1);  // entries stay -1 between calls
    if (_firstUse.size() < total + 1) _firstUse.resize(total + 1);
    int32_t* remap = _remap.data();
    int32_t* firstUse = _firstUse.data();
    int n = 0;

    // Whatever happens below, the table is left all -1 for the next call.
    struct ResetRemap {
        int32_t* remap;
        const int32_t* firstUse;
        const int& n;
        ~ResetRemap() {
            for (int i = 0; i < n; ++i) remap[firstUse[i]] = -1;
        }
    } reset{remap, firstUse, n};

    MeshData spare = TakeSpare();
    std::vector<Array<int32_t>> trianglesSubmeshes =
        SideLists(std::move(spare.trianglesSubmeshes), triangles, subMeshes, [&](Array<int32_t>& a, const int32_t* in, int32_t count) {
            a.resize(static_cast<size_t>(count));
            int32_t* out = a.data();
            for (int32_t j = 0; j < count; ++j) {
                const int32_t v = in[j];
                int32_t r = remap[v];
                if (r < 0) {
                    r = n++;
                    remap[v] = r;
                    firstUse[r] = v;
                }
                out[j] = r;
            }
        });
    return GatherSide(std::move(spare), std::move(trianglesSubmeshes), subMeshes, firstUse, n);
}

MeshSplitData MeshSplitterBase::AssembleSides(SideSink* posSink, SideSink* negSink) {
    SideSink* const sinks[2] = {posSink, negSink};
    // The spares are taken here: the sides may then run at once, each reading only the scratch.
    MeshData posSpare = sinks[0] ? MeshData() : TakeSpare();
    MeshData negSpare = sinks[1] ? MeshData() : TakeSpare();
    MeshData pos, neg;
    const int32_t* const lists[2] = {_work.trisPos.RawArray(), _work.trisNeg.RawArray()};
    const std::vector<int32_t>* const counts[2] = {&_work.subMeshesPos, &_work.subMeshesNeg};
    auto side = [&](int s, MeshData& out, MeshData&& spare) {
        out = sinks[s] ? WriteSide(*sinks[s], s, lists[s], *counts[s], _numbered[s]) : AssembleSide(std::move(spare), lists[s], *counts[s], _numbered[s]);
    };
    RunBoth(_numbered[0].count + _numbered[1].count >= ParallelSidesFrom, [&] { side(0, pos, std::move(posSpare)); },
            [&] { side(1, neg, std::move(negSpare)); });
    return MeshSplitData(std::move(pos), std::move(neg));
}

MeshData MeshSplitterBase::WriteSide(SideSink& sink, int s, const int32_t* numbered, const std::vector<int32_t>& subMeshes, const Numbering& side) {
    std::vector<std::span<const int32_t>>& lists = _sinkLists[s];
    lists.clear();
    int64_t offset = 0;
    for (const int32_t count : subMeshes) {
        if (count <= 0) continue;
        lists.emplace_back(numbered + offset, static_cast<size_t>(count));
        offset += count;
    }
    // The numbering as runs of consecutive vertices of one array: most of a side comes from
    // stretches of the source in its own order, which the sink then copies a stretch at a time.
    const int32_t* firstUse = side.firstUse.data();
    const size_t n = static_cast<size_t>(side.count);
    const int32_t sources = _work.originalVerticesCount;
    std::vector<SideRun>& runs = _sinkRuns[s];
    runs.clear();
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = firstUse[i];
        if (!runs.empty() && v == runs.back().first + runs.back().count && v != sources) ++runs.back().count;
        else runs.push_back({v, 1});
    }
    SideRanges ranges;
    ranges.vertices = SideChannel<Vector3>(runs, n, _work.originalVertices, _work.verticesNew.RawArray());
    ranges.normals = SideChannel<Vector3>(runs, n, _work.originalNormals, _work.normalsNew.RawArray());
    ranges.tangents = SideChannel<Vector4>(runs, n, _work.originalTangents, _work.tangentsNew.RawArray());
    ranges.uv = SideChannel<Vector2>(runs, n, _work.originalUVs, _work.uvsNew.RawArray());
    ranges.uv2 = SideChannel<Vector2>(runs, n, _work.originalUV2s, _work.uv2sNew.RawArray());
    ranges.colors = SideChannel<Color>(runs, n, _work.originalColors, _work.colorsNew.RawArray());
    ranges.boneWeights = SideChannel<BoneWeight>(runs, n, _work.originalBoneWeights, _work.boneWeightsNew.RawArray());
    ranges.bindPoses = *_work.originalBindPoses;
    ranges.triangles = lists;
    sink.Write(ranges);
    MeshData out;
    out.bindPoses = _work.originalBindPoses;
    out.unfilteredSubmeshes = subMeshes;
    return out;
}

MeshData MeshSplitterBase::AssembleSide(MeshData&& spare, const int32_t* numbered, const std::vector<int32_t>& subMeshes, const Numbering& side) const {
    std::vector<Array<int32_t>> trianglesSubmeshes =
        SideLists(std::move(spare.trianglesSubmeshes), numbered, subMeshes,
                  [](Array<int32_t>& a, const int32_t* in, int32_t count) { a.assign(in, in + count); });
    return GatherSide(std::move(spare), std::move(trianglesSubmeshes), subMeshes, side.firstUse.data(), side.count);
}

MeshData MeshSplitterBase::TakeSpare() {
    MeshData spare;
    if (!_spare.empty()) {
        spare = std::move(_spare.back());
        _spare.pop_back();
    }
    return spare;
}

MeshData MeshSplitterBase::GatherSide(MeshData&& spare, std::vector<Array<int32_t>>&& trianglesSubmeshes, const std::vector<int32_t>& subMeshes,
                                      const int32_t* firstUse, int n) const {
    const int V = _work.originalVerticesCount;
    GatherChannel<Vector3> vertices(std::move(spare.vertices), _work.originalVertices, _work.verticesNew, n, V);
    GatherChannel<Vector3> normals(std::move(spare.normals), _work.originalNormals, _work.normalsNew, n, V);
    GatherChannel<Vector4> tangents(std::move(spare.tangents), _work.originalTangents, _work.tangentsNew, n, V);
    GatherChannel<Vector2> uv(std::move(spare.uv), _work.originalUVs, _work.uvsNew, n, V);
    GatherChannel<Vector2> uv2(std::move(spare.uv2), _work.originalUV2s, _work.uv2sNew, n, V);
    GatherChannel<Color> colors(std::move(spare.colors), _work.originalColors, _work.colorsNew, n, V);
    GatherChannel<BoneWeight> boneWeights(std::move(spare.boneWeights), _work.originalBoneWeights, _work.boneWeightsNew, n, V);
    // One pass over the numbering for every channel: each output vertex's index is read once.
    for (int i = 0; i < n; ++i) {
        const int v = firstUse[i];
        const bool fromSource = v < V;
        vertices.Copy(i, v, fromSource);
        normals.Copy(i, v, fromSource);
        tangents.Copy(i, v, fromSource);
        uv.Copy(i, v, fromSource);
        uv2.Copy(i, v, fromSource);
        colors.Copy(i, v, fromSource);
        boneWeights.Copy(i, v, fromSource);
    }
    return MeshData(std::move(vertices.out), std::move(normals.out), std::move(tangents.out), std::move(uv.out), std::move(uv2.out),
                    std::move(colors.out), std::move(boneWeights.out), _work.originalBindPoses, std::move(trianglesSubmeshes), subMeshes);
}

void MeshSplitterBase::Recycle(MeshData&& used) {
    if (_spare.size() >= 2) return;
    used.bindPoses.reset();
    _spare.push_back(std::move(used));
}

void MeshSplitterBase::Recycle(MeshSplitData&& used) {
    Recycle(std::move(used.posMeshData));
    Recycle(std::move(used.negMeshData));
}

}  // namespace Orvan::Splitting
