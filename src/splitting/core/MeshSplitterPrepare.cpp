// Readying a splitter for the splits of one mesh before they come: every array a split of it
// writes gets its room now and is written once, so its pages are the process's already.

#include <algorithm>

#include "splitting/core/MeshSplitterBase.h"

namespace Orvan::Splitting {

namespace {

// Room for n elements, written once and left empty: a later resize within it writes nothing new.
template <typename T>
void Ready(Array<T>& a, size_t n) {
    if (n == 0) return;
    a.assign(std::max(n, a.size()), T{});
    a.clear();
}

template <typename T>
void Ready(FList<T>& list) {
    std::fill_n(list.RawArray(), list.Capacity(), T{});
}

// A snapshot's or a side's channels: room for `vertices` of each channel `mesh` has.
template <typename Arrays>
void ReadyChannels(Arrays& a, const MeshView& mesh, size_t vertices) {
    Ready(a.vertices, vertices);
    Ready(a.normals, mesh.normals.empty() ? 0 : vertices);
    Ready(a.tangents, mesh.tangents.empty() ? 0 : vertices);
    Ready(a.uv, mesh.uv.empty() ? 0 : vertices);
    Ready(a.uv2, mesh.uv2.empty() ? 0 : vertices);
    Ready(a.colors, mesh.colors.empty() ? 0 : vertices);
    Ready(a.boneWeights, mesh.boneWeights.empty() ? 0 : vertices);
}

}  // namespace

void MeshSplitterBase::Prepare(const MeshView& mesh) {
    const size_t vertices = mesh.vertices.size(), lists = mesh.subMeshes.size();

    // Both snapshots: an asynchronous split fills the spare one and keeps the other as the next spare.
    for (MeshSnapshot* s : {&_source, &_spareSnapshot}) {
        ReadyChannels(*s, mesh, vertices);
        Ready(s->bindPoses, mesh.bindPoses.size());
        s->subMeshes.resize(std::max(s->subMeshes.size(), lists));
        for (size_t i = 0; i < lists; ++i) Ready(s->subMeshes[i], mesh.subMeshes[i].size());
    }
    _source.View(_sourceView);
    _sourceView.subMeshes.reserve(lists);

    // The working lists as a split of this mesh sizes them, then left without a source.
    Place(Matrix4x4::Identity(), Quaternion::Identity(), PointPlane());
    UseSource(mesh, true);  // sized, not read: its indices need no check
    Ready(_work.verticesNew);
    Ready(_work.worldSpaceVerticesNew);
    Ready(_work.normalsNew);
    Ready(_work.tangentsNew);
    Ready(_work.uvsNew);
    Ready(_work.uv2sNew);
    Ready(_work.colorsNew);
    Ready(_work.boneWeightsNew);
    Ready(_work.newEdges);
    Ready(_work.trisPos);
    Ready(_work.trisNeg);
    std::fill(_work.worldSpaceVertices.begin(), _work.worldSpaceVertices.end(), Vector3{0, 0, 0});
    std::fill(_work.dotProducts.begin(), _work.dotProducts.end(), 0.0f);
    std::fill(_sideCodes.begin(), _sideCodes.end(), uint8_t{0});
    _work.subMeshesPos.reserve(lists + 1);
    _work.subMeshesNeg.reserve(lists + 1);
    UseSource(MeshView{}, true);

    // The numbering tables, at their resting values.
    const size_t added = static_cast<size_t>(_work.verticesNew.Capacity());
    if (_sourceNumber.size() < vertices) _sourceNumber.resize(vertices, -1);
    for (Numbering& side : _numbered) {
        Ready(side.firstUse, vertices + added);
        side.firstUse.resize(std::max(side.firstUse.size(), vertices + added));
        if (side.newNumber.size() < added) side.newNumber.resize(added, -1);
    }

    // What a side written to a sink is handed over as: its lists, and its numbering as runs (at
    // most one a vertex).
    for (int side = 0; side < 2; ++side) {
        _sinkLists[side].reserve(lists + 1);
        _sinkRuns[side].reserve(SideVertexRoom(vertices));
    }

    // Both sides' outputs, as recycled ones.
    while (_spare.size() < 2) _spare.emplace_back();
    for (MeshData& side : _spare) {
        ReadyChannels(side, mesh, SideVertexRoom(vertices));
        side.trianglesSubmeshes.resize(std::max(side.trianglesSubmeshes.size(), lists + 1));
        for (size_t i = 0; i < lists; ++i) Ready(side.trianglesSubmeshes[i], SideIndexRoom(mesh.subMeshes[i].size()));
        Ready(side.trianglesSubmeshes[lists], SideCapRoom(vertices));
        side.unfilteredSubmeshes.reserve(lists + 1);
    }
}

}  // namespace Orvan::Splitting
