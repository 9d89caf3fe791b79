#pragma once
// The engine-free heart of the splitter. One split, in this order:
//   AllocateMemory (snapshot; calling thread)
//   -> world positions (CalculateWorldPositions, or a subclass's own) -> CalculateSides
//   -> CheckForIntersections -> when both sides have triangles: CreateCaps, CreateMeshData x2
// Everything after AllocateMemory reads only the snapshot and may run on any one thread (a big
// split gathers one of its sides on a helper thread of its own, see ParallelSidesFrom).
// ComputeSplit() runs the whole compute stage. A splitter runs one split at a time; reusing
// the same splitter for the next split reuses its scratch memory.
//
// Vertex numbering during a split: 0 .. originalVerticesCount-1 are source vertices, and
// originalVerticesCount + k is entry k of the new-vertex lists (cut points, then cap vertices).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "splitting/core/Array.h"
#include "splitting/core/CutEdgeMap.h"
#include "splitting/core/Edges.h"
#include "splitting/core/FList.h"
#include "splitting/core/Math.h"
#include "splitting/core/MeshData.h"
#include "splitting/core/MeshSet.h"
#include "splitting/core/MeshSnapshot.h"
#include "splitting/core/MeshView.h"
#include "splitting/core/PointPlane.h"
#include "splitting/core/SideSink.h"
#include "splitting/core/SortedLoop.h"
#include "splitting/core/Triangulator.h"

namespace Orvan::Splitting {

/// An invalid split request (non-finite plane, inconsistent snapshot, index out of range),
/// raised by AllocateMemory.
class SplitRequestError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// What the compute stage produced.
struct SplitOutcome {
    enum class Status { Cut, Missed, Failed };
    /// Cut: `data` holds both sides. Missed: the plane left one side empty. Failed: see `error`.
    Status status = Status::Missed;
    std::optional<MeshSplitData> data;
    /// Error text when Failed.
    std::string error;
    /// Closed loops of the cut line (0 when not cut); holes among them are capped with the loop around them.
    int capLoops = 0;
};

/// The working state of one split: the snapshot's arrays, each vertex's side, the two sides'
/// triangles, the new vertices (cut points, then cap vertices) and the cut edges. A splitter keeps
/// one and reuses its memory from split to split.
struct SplitScratch {
    FList<int32_t> trisPos;
    FList<int32_t> trisNeg;
    FList<VertexEdge> newEdges;
    PointPlane plane;
    Quaternion ownRotation = Quaternion::Identity();
    Matrix4x4 localToWorldMatrix = Matrix4x4::Identity();
    Array<float> dotProducts;
    // The source's arrays: the splitter's snapshot, or the caller's arrays read in place (then
    // valid only as long as those are, which is not past the split).
    std::span<const Vector3> originalVertices;
    Array<Vector3> worldSpaceVertices;
    int32_t originalVerticesCount = 0;
    std::vector<std::span<const int32_t>> originalSubMeshes;
    std::vector<int32_t> subMeshesPos;
    std::vector<int32_t> subMeshesNeg;
    std::span<const Vector3> originalNormals;
    std::span<const Vector4> originalTangents;
    std::span<const Vector2> originalUVs;
    std::span<const Vector2> originalUV2s;
    std::span<const Color> originalColors;
    std::span<const BoneWeight> originalBoneWeights;
    std::shared_ptr<const Array<Matrix4x4>> originalBindPoses;
    FList<Vector3> verticesNew;
    FList<Vector3> worldSpaceVerticesNew;
    FList<Vector3> normalsNew;
    FList<Vector4> tangentsNew;
    FList<Vector2> uvsNew;
    FList<Vector2> uv2sNew;
    FList<Color> colorsNew;
    FList<BoneWeight> boneWeightsNew;
    CutEdgeMap cutEdges;
    /// Closed loops that CreateCaps found in the last split.
    int capLoopCount = 0;
};

class MeshSplitterBase {
public:
    /// Cap texture rectangle (0, 0) to (1, 1).
    MeshSplitterBase();
    /// Cap texture rectangle capUVMin to capUVMax.
    MeshSplitterBase(Vector2 capUVMin, Vector2 capUVMax);
    virtual ~MeshSplitterBase() = default;
    MeshSplitterBase(const MeshSplitterBase&) = delete;
    MeshSplitterBase& operator=(const MeshSplitterBase&) = delete;

    // ---- stages ---------------------------------------------------------------------------

    /// Takes the snapshot of one split (copies `mesh`): the source channels, the object's
    /// object-to-world matrix and world rotation and the world-space plane; sizes every list.
    /// Throws SplitRequestError for a non-finite plane, a channel whose length is not the vertex
    /// count, or a triangle index outside the vertices; the steps after it trust the snapshot
    /// (do not change originalSubMeshes afterwards).
    void AllocateMemory(const MeshSnapshot& mesh, const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane);
    /// The same, taking the snapshot's arrays over instead of copying them.
    void AllocateMemory(MeshSnapshot&& mesh, const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane);
    /// The same, reading `mesh`'s arrays in place instead of copying them: they must stay as they
    /// are, where they are, until the compute stage has finished (a split run to its end at once).
    /// Its indices are checked as the triangles are sorted: a bad one is raised from there.
    void AllocateMemory(const MeshView& mesh, const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane);
    /// Readies this splitter, while a level loads, for splits of `mesh` and of the pieces cut from
    /// it, without splitting: the snapshot arrays, the working lists and tables and the two sides'
    /// recycled output arrays get room for such a split (see SideVertexRoom) and are written once,
    /// so that the first split takes no memory the system has not handed over yet. Nothing of
    /// `mesh` is kept.
    void Prepare(const MeshView& mesh);
    /// The source arrays of the split before the last one taken over (their memory, contents
    /// stale), to fill with the next snapshot instead of allocating; empty when there are none.
    MeshSnapshot SpareSnapshot();

    /// The compute stage after AllocateMemory: world positions (WorldPositionsStep), sides,
    /// intersections, and, when both sides have triangles, caps and both MeshData. Never throws.
    SplitOutcome ComputeSplit() noexcept;
    /// The same, but errors are thrown (SplitRequestError and allocation failures) and a missed
    /// plane returns nothing.
    std::optional<MeshSplitData> ComputeSplitOrThrow();

    // ---- steps ----------------------------------------------------------------------------

    /// Fills worldSpaceVertices; the default is CalculateWorldPositions (rigid object), fused
    /// with CalculateSides. A skinned splitter overrides it with CalculateWorldPositionsSkinned
    /// (CalculateSides then runs after it).
    virtual void WorldPositionsStep();
    /// worldSpaceVertices[i] = localToWorldMatrix applied to originalVertices[i].
    void CalculateWorldPositions();
    /// Linear blend skinning: bone i carries a mesh position by bonesLocalToWorld[i] * bind pose i;
    /// slots with weight > 0 are summed; a vertex with no such slot sits at the origin. Bones
    /// without a matrix or bind pose are skipped.
    void CalculateWorldPositionsSkinned(const Matrix4x4* bonesLocalToWorld, int boneCount);
    /// dotProducts[i] = dot(plane.normal, worldSpaceVertices[i] - plane.point).
    void CalculateSides();
    /// Sorts every triangle to a side and cuts the straddling ones, by the side values of the
    /// last CalculateSides (or the fused default WorldPositionsStep).
    void CheckForIntersections();
    /// Combined index of the cut point on source edge (from, to), `from` the positive vertex;
    /// made once per edge, every channel interpolated.
    int AddLerpVertex(int from, int to);
    /// Crossing parameter t of the line with the plane.
    static float LineIntersect(Vector3 lineStart, Vector3 lineEnd, const PointPlane& plane);
    /// Merged bone weight of the cut point between wf and wt at t (shared bones interpolated,
    /// the rest kept at full weight, the four heaviest, normalised to sum 1). Total 0: bone 0 at weight 1.
    static BoneWeight MergeBoneWeights(const BoneWeight& wf, const BoneWeight& wt, float t);

    /// Cap normal in the mesh's frame: plane.normal turned by the inverse of ownRotation.
    Vector3 MeshSpaceNormal() const { return Rotate(Inverse(_work.ownRotation), _work.plane.normal); }
    /// True when both triangle lists are non-empty (the plane cut the mesh).
    bool BothSidesHaveTriangles() const { return _work.trisPos.Count > 0 && _work.trisNeg.Count > 0; }

    /// Builds both caps from capEdges (normally newEdges) with `normal` in the mesh's frame.
    /// Fewer than three segments: nothing. Otherwise one cap submesh entry per side.
    void CreateCaps(FList<VertexEdge>& capEdges, Vector3 normal);
    /// Chains the segments into closed loops (open chains are dropped); empties capEdges.
    std::vector<std::vector<VertexEdge>> SortCaps(FList<VertexEdge>& capEdges);
    /// Each loop's chain as an array, in list order.
    static std::vector<std::vector<VertexEdge>> ConvertSortedLoopsToArrays(const std::vector<SortedLoop>& sortedLoops);
    /// Each segment's V1 turned by the inverse plane rotation, (x, z) kept.
    std::vector<std::vector<Vector2>> ToFlatPoints(const std::vector<std::vector<VertexEdge>>& caps) const;
    /// Planar texture coordinates of the flat points (running position across loops), stretched
    /// onto CapUVMin..CapUVMax; an axis of zero extent gives 0 before the mapping.
    std::vector<Vector2> CalculateUVCoordinates(int amountOfEdges, const std::vector<std::vector<Vector2>>& flatCapPoints) const;
    /// Triangulator output for each loop.
    std::vector<std::vector<int32_t>> TriangulateCaps(const std::vector<std::vector<Vector2>>& flatCapPoints);
    /// Like TriangulateCaps, but a clockwise loop lying inside a counter-clockwise one is a hole
    /// (a hollow object's inner wall): it is bridged into the smallest loop around it, which is
    /// triangulated with it, and gets no triangles of its own. Indices are relative to the start
    /// of their loop's points, so a merged loop's indices can reach into its holes' points.
    /// Loops without holes get exactly TriangulateCaps' triangles.
    std::vector<std::vector<int32_t>> TriangulateCapsWithHoles(const std::vector<std::vector<Vector2>>& flatCapPoints);
    /// Appends one cap vertex copied from new vertex `index` with `normal` and `capUV`.
    void AddCapVertex(int index, Vector3 normal, Vector2 capUV);

    /// One side's MeshData: `triangles` (storage of trisPos or trisNeg) per count list
    /// `subMeshes`; vertices renumbered by first use, unused ones left out.
    MeshData CreateMeshData(const int32_t* triangles, const std::vector<int32_t>& subMeshes);
    /// Has the next compute stage write the positive and the negative side into `pos` and `neg`
    /// instead of the MeshData arrays: the MeshData it returns then hold only their count lists
    /// (unfilteredSubmeshes) and bind poses. Once: the stage after it writes MeshData again. A
    /// split whose side values are not all numbers writes MeshData all the same (the sinks are
    /// not called).
    void WriteSidesTo(SideSink* pos, SideSink* neg) { _sinks[0] = pos, _sinks[1] = neg; }
    /// Hands finished output back so that the next CreateMeshData calls reuse its arrays instead
    /// of allocating (and faulting in) fresh memory; call it once the engine has copied the data.
    void Recycle(MeshSplitData&& used);
    void Recycle(MeshData&& used);

    // ---- constants ------------------------------------------------------------------------

    static constexpr float SqrErrorThreshold = 1e-12f;
    static constexpr Vector3 Vector3Up{0, 1, 0};
    static constexpr Vector3 Vector3Forward{0, 0, 1};
    static constexpr Vector4 Vector4Zero{0, 0, 0, 0};
    /// Meshes with an asynchronous split under way (by identity), shared by every splitter.
    static inline MeshSet meshesBeingSplit;

    /// Corners of the cap texture rectangle.
    Vector2 CapUVMin{0, 0};
    Vector2 CapUVMax{1, 1};
    /// Output vertices (both sides together) from which a split gathers its two sides at once,
    /// one on a thread of its own; below it, one after the other. The arrays are the same either way.
    int ParallelSidesFrom = 1 << 17;

    /// What the last split worked with (tests and diagnostics read it; only the steps write it).
    const SplitScratch& Working() const { return _work; }

    /// A channel's new-vertex list is in use exactly when the source channel is non-empty.
    bool HasNormals() const { return !_work.originalNormals.empty(); }
    bool HasTangents() const { return !_work.originalTangents.empty(); }
    bool HasUVs() const { return !_work.originalUVs.empty(); }
    bool HasUV2s() const { return !_work.originalUV2s.empty(); }
    bool HasColors() const { return !_work.originalColors.empty(); }
    bool HasBoneWeights() const { return !_work.originalBoneWeights.empty(); }

protected:
    /// The working state of the split under way; the engine splitters fill their parts of the
    /// snapshot into it.
    SplitScratch _work;

private:
    // One side's output numbering while ComputeSplit writes the triangle lists.
    struct Numbering {
        Array<int32_t> firstUse;   // output number -> combined index
        Array<int32_t> newNumber;  // new vertex k -> output number, -1 between splits
        int count = 0;
    };

    /// The object's matrix and rotation and the plane of the split under way.
    void Place(const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane);
    /// Reads the split's source from `source` (checking its indices unless `inRange` says they
    /// were checked) and sizes every list for it.
    void UseSource(const MeshView& source, bool inRange);
    void PrepareLists(int64_t indexCount);
    template <bool Numbered>
    void SortTriangles();
    void SliceTrianglePos(int posIndex, const int32_t* currentTriangle);
    void SliceTriangleNeg(int negIndex, const int32_t* currentTriangle);
    bool EverySideIsANumber() const;
    void BeginNumbering();
    void EndNumbering() noexcept;
    /// Output number of a source vertex on `side` (a source vertex has one side, so one table serves both).
    int32_t NumberSource(int32_t v, Numbering& side) {
        int32_t& r = _sourceNumber[static_cast<size_t>(v)];
        if (r < 0) {
            r = side.count;
            side.firstUse[static_cast<size_t>(side.count++)] = v;
        }
        return r;
    }
    int32_t NumberNew(int32_t combined, Numbering& side);
    int32_t Number(int32_t combined, Numbering& side) {
        return combined < _work.originalVerticesCount ? NumberSource(combined, side) : NumberNew(combined, side);
    }
    /// What a triangle list entry of the side holds for `combined`: itself, or its output number while numbering.
    int32_t PosIndex(int32_t combined) { return _numbering ? Number(combined, _numbered[0]) : combined; }
    int32_t NegIndex(int32_t combined) { return _numbering ? Number(combined, _numbered[1]) : combined; }
    /// Both sides' MeshData from the triangle lists written in output numbering; a side with a
    /// sink is written into it.
    MeshSplitData AssembleSides(SideSink* posSink, SideSink* negSink);
    /// One side's MeshData from its triangle lists in output numbering, filling `spare`'s arrays.
    MeshData AssembleSide(MeshData&& spare, const int32_t* numbered, const std::vector<int32_t>& subMeshes, const Numbering& side) const;
    /// One side's count list and bind poses after `sink` was given the side's arrays.
    MeshData WriteSide(SideSink& sink, int side, const int32_t* numbered, const std::vector<int32_t>& subMeshes, const Numbering& numbering);
    MeshData GatherSide(MeshData&& spare, std::vector<Array<int32_t>>&& trianglesSubmeshes, const std::vector<int32_t>& subMeshes,
                        const int32_t* firstUse, int n) const;
    MeshData TakeSpare();

    // Scratch kept between splits.
    Array<int32_t> _remap;      // combined index -> output index, -1 between calls
    Array<int32_t> _firstUse;   // output index -> combined index
    TriangulatorScratch _triangulatorScratch;
    std::vector<MeshData> _spare;  // recycled outputs, at most two
    MeshSnapshot _source;          // the snapshot of the split under way, unless it reads a caller's arrays
    MeshView _sourceView;          // _source as a view (its submesh list reused)
    MeshSnapshot _spareSnapshot;   // source arrays of the split before the last
    bool _sidesReady = false;      // set by the fused default world-position step
    Array<uint8_t> _sideCodes;     // per vertex: 1 below the plane, 2 at or above, 0 NaN
    Vector3 _capTangentNormal{0, 0, 0};  // every cap vertex of a side has one normal: its tangent once
    Vector4 _capTangent{0, 0, 0, 0};
    bool _numbering = false;        // triangle lists take output numbers (ComputeSplit)
    bool _indicesToCheck = false;   // the source's indices are checked while the triangles are sorted
    Array<int32_t> _sourceNumber;   // source vertex -> output number on its side, -1 between splits
    Numbering _numbered[2];         // positive, negative
    SideSink* _sinks[2] = {nullptr, nullptr};               // for the next compute stage
    std::vector<std::span<const int32_t>> _sinkLists[2];  // a side's triangle lists as handed to its sink
    std::vector<SideRun> _sinkRuns[2];                    // and its numbering as runs
};

}  // namespace Orvan::Splitting
