#pragma once
// Where the splitter's plain arrays meet engine meshes: the snapshot of an engine mesh for a
// split, the engine mesh made from one side's output, and the conversions between the core's
// value types and the engine's.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/geometry/Mesh.h"
#include "splitting/core/MeshData.h"
#include "splitting/core/MeshSnapshot.h"
#include "splitting/core/MeshView.h"
#include "splitting/core/SideSink.h"

namespace Orvan::Splitting {

/// One side of a split as the engine uses it: the core's arrays, or the engine meshes the split
/// wrote them into (see SplitMeshes), plus the engine mesh made from them on first read (the
/// piece's physics mesh, separate from its display mesh).
class EngineMeshData {
public:
    EngineMeshData() = default;
    explicit EngineMeshData(MeshData arrays) : arrays(std::move(arrays)) {}
    /// A side the split wrote into engine meshes of its own, `shown` for the first display mesh
    /// (CreateMesh, FillMesh) and `physics` for Mesh() (or AdoptMesh), which hand their arrays
    /// over to the meshes given out instead of copying them. `counts` holds the count list and
    /// bind poses, no arrays.
    EngineMeshData(MeshData counts, Engine::MeshPtr shown, Engine::MeshPtr physics);

    /// The side's arrays as the core built them; only the count list and the bind poses when the
    /// split wrote engine meshes instead.
    MeshData arrays;

    /// Indices per source submesh (empty ones included), then the cap entry when caps were built.
    const std::vector<int32_t>& unfilteredSubmeshes() const { return arrays.unfilteredSubmeshes; }
    /// The engine mesh of these arrays (empty name), made on the first read and again when the one
    /// made before was destroyed; the same mesh otherwise. Main thread.
    const Engine::MeshPtr& Mesh();
    /// A new engine mesh of these arrays named `name` on every call; Mesh() is not touched. Main thread.
    Engine::MeshPtr CreateMesh(std::string name);
    /// As CreateMesh, into `into` (its name kept), reusing the memory its arrays hold (a mesh the
    /// split wrote hands its arrays over and takes into's memory for a later split). Main thread.
    void FillMesh(Engine::Mesh& into);
    /// Makes `mesh`, filled with these arrays, what Mesh() returns (instead of a new mesh). Main thread.
    void AdoptMesh(Engine::MeshPtr mesh);
    /// The split's own meshes that handed their arrays on (FillMesh, AdoptMesh), each now holding
    /// the memory of the mesh it filled: for the splitter to write again.
    std::vector<Engine::MeshPtr> TakeSpentMeshes() { return std::move(_spent); }

private:
    /// A new mesh named `name` with the arrays of `written`, which is spent.
    Engine::MeshPtr HandOut(Engine::MeshPtr& written, std::string name);
    /// `into` with the arrays of `written`, which is spent and takes into's memory.
    void HandOn(Engine::MeshPtr& written, Engine::Mesh& into);

    Engine::MeshPtr _mesh;
    std::optional<Engine::Bounds> _bounds;  // of the first mesh made; the arrays do not change
    // A side the split wrote: its two meshes until they hand their arrays on, and the mesh that
    // holds the arrays (one of them, or the one they went to).
    Engine::MeshPtr _shown;
    Engine::MeshPtr _physics;
    Engine::MeshPtr _holder;
    std::vector<Engine::MeshPtr> _spent;
};

/// The two sides of one split for the engine: positive (where the plane normal points) and negative.
struct EngineMeshSplitData {
    EngineMeshData posMeshData;
    EngineMeshData negMeshData;
    EngineMeshSplitData() = default;
    /// Wraps the core's pair of sides.
    explicit EngineMeshSplitData(MeshSplitData data)
        : posMeshData(std::move(data.posMeshData)), negMeshData(std::move(data.negMeshData)) {}
    EngineMeshSplitData(EngineMeshData pos, EngineMeshData neg) : posMeshData(std::move(pos)), negMeshData(std::move(neg)) {}
};

/// The engine meshes a splitter writes the sides of its synchronous splits into, a display mesh
/// and a physics mesh a side in one pass over the side, so that the side's values are written
/// where they stay. A mesh that hands its arrays on to a mesh of a piece's own (a ready copy's)
/// comes back with that mesh's memory and is written again by a later split.
class SplitMeshes {
public:
    /// Room for a piece of `source` in all four meshes (see MakePieceMesh). Main thread.
    void Prepare(const Engine::Mesh& source);
    /// Where the next split writes side 0 (positive) or 1 (negative). Main thread.
    SideSink& Sink(int side);
    /// The sides of the split the sinks were given to: the meshes they wrote, with the count lists
    /// of `split` (a side not written to a sink keeps its arrays). Main thread.
    EngineMeshSplitData Take(MeshSplitData&& split);
    /// Takes back the meshes `used` handed its arrays on from. Main thread.
    void Recycle(EngineMeshSplitData& used);

private:
    struct Side final : SideSink {
        Engine::MeshPtr shown, physics;
        bool written = false;
        void Write(const SideRanges& side) override;
    };
    Engine::MeshPtr Spare();

    Side _sides[2];
    std::vector<Engine::MeshPtr> _spare;
};

/// A new engine mesh of `data` named `name`: every present channel, one submesh per triangle
/// list, 32-bit indices when there are more than 65 535 vertices (16-bit otherwise), bounds
/// recomputed from the positions unless `bounds` gives them.
Engine::MeshPtr CreateMesh(const MeshData& data, std::string name, const Engine::Bounds* bounds = nullptr);

/// As CreateMesh, into `into` (its name kept), reusing the memory its arrays hold.
void FillMesh(const MeshData& data, Engine::Mesh& into, const Engine::Bounds* bounds = nullptr);

/// What mesh.RecalculateBounds() sets, bit for bit (the sign of a zero bound too), in fewer steps.
void RecalculateBounds(Engine::Mesh& mesh);

/// A mesh named as `source` without vertices, with room for a piece cut from it by a plane (twice
/// its vertices and indices, and a cap over as many vertices as it has; its submesh lists, one per
/// source submesh and the cap's, are empty), so that filling it with such a piece allocates nothing;
/// the room is written once now, so that it meets no page fault then either.
Engine::MeshPtr MakePieceMesh(const Engine::Mesh& source);

/// An engine mesh's arrays as a split reads them in place, without a copy; the bone weights, laid
/// out otherwise than the core's, are converted into memory of its own.
class EngineMeshView {
public:
    /// `mesh`'s arrays, valid while `mesh` and its arrays stay as they are.
    const MeshView& Of(const Engine::Mesh& mesh);

private:
    MeshView _view;
    Array<BoneWeight> _boneWeights;
};

/// Copies every channel and submesh of `mesh` into the core's snapshot form.
MeshSnapshot TakeSnapshot(const Engine::Mesh& mesh);
/// The same into `into`, reusing the memory it holds.
void TakeSnapshot(const Engine::Mesh& mesh, MeshSnapshot& into);

/// The engine's values in the core's types and back (same components, same order).
Vector3 ToCore(const Engine::Vector3& v);
Quaternion ToCore(const Engine::Quaternion& q);
Matrix4x4 ToCore(const Engine::Matrix4x4& m);
Engine::Vector3 ToEngine(Vector3 v);

}  // namespace Orvan::Splitting
