/*
 * Carries out the steps of a cut for an unskinned mesh: starting the split, building the pieces
 * and giving them colliders. PrepareCuts may fill _ready beforehand with spare copies and meshes;
 * StartTargetSplit and BuildPieces draw on it, and BuildPieces and Missed put back what was not
 * used up. The pieces share the same _ready as their source, so cutting a piece uses up the same
 * stock. Without _ready, BuildPieces has the splitter make new objects.
 */
#include "splitting/Splittable.h"

#include <array>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Orvan::Splitting {

// Compiles the base template's members for this pair of types here.
template class SplittableOf<Splittable, MeshSplitter>;

bool Splittable::HasTarget() {
    if (targetMeshFilter) return true;
    Engine::Log::Error("Splittable has no target mesh filter.", this);
    return false;
}

std::optional<EngineMeshSplitData> Splittable::SplitTarget(MeshSplitter& splitter, const PointPlane& plane) {
    return splitter.SplitMesh(*targetMeshFilter, plane);
}

void Splittable::StartTargetSplit(MeshSplitter& splitter, const PointPlane& plane, MeshSplitCallback done) {
    SplitExtras extras;
    extras.bakeHulls = generateMeshColliders;
    // The pieces' meshes are filled on the worker too.
    if (_ready && _ready->physicsMeshes.size() >= 2) {
        // Takes two meshes or none, so a pair is never half filled. With 3 physics meshes and 1
        // display mesh in stock, the split gets two physics meshes, no display mesh, and one of
        // each stays behind.
        const auto take = [](std::vector<Engine::MeshPtr>& from, std::array<Engine::MeshPtr, 2>& to) {
            if (from.size() < to.size()) return;
            for (Engine::MeshPtr& mesh : to) {
                mesh = std::move(from.back());
                from.pop_back();
            }
        };
        take(_ready->physicsMeshes, extras.physicsMeshes);
        take(_ready->displayMeshes, extras.displayMeshes);
    }
    splitter.SplitMeshAsync(*targetMeshFilter, plane, std::move(done), std::move(extras));
}

SplitResult Splittable::BuildPieces(MeshSplitter& splitter, EngineMeshSplitData& data) {
    if (!_ready) return splitter.CreateSplitObjects(GetGameObject(), data, CapMaterial, DestroyOriginalMeshWhenSplit, SplitForce);
    for (EngineMeshData* side : {&data.posMeshData, &data.negMeshData}) {
        // Testing the first slot is enough, as the two are handed over together. When just one
        // mesh is left, the positive side gets it and the negative side does without.
        if (_ready->physicsMeshes.empty() || splitter.FilledPhysicsMeshes()[0]) break;
        side->AdoptMesh(std::move(_ready->physicsMeshes.back()));
        _ready->physicsMeshes.pop_back();
    }
    SplitResult result = splitter.CreateSplitObjects(GetGameObject(), data, CapMaterial, DestroyOriginalMeshWhenSplit, SplitForce, &_ready->copies);
    // Display meshes that were replaced on the ready copies refill the stock for the next cut.
    for (Engine::MeshPtr& freed : splitter.TakeFreedMeshes())
        if (freed) _ready->displayMeshes.push_back(std::move(freed));
    for (Engine::GameObject* piece : {result.posObject.Get(), result.negObject.Get()}) {
        Splittable* copy = piece ? piece->GetComponent<Splittable>() : nullptr;
        if (!copy || copy == this) continue;
        // Shared, not copied: whichever piece is cut next draws from what is left.
        copy->_ready = _ready;
        // A ready copy has the settings this object had when it was made; a piece has its source's.
        copy->CapMaterial = CapMaterial;
        copy->CapUVMin = CapUVMin;
        copy->CapUVMax = CapUVMax;
        copy->SplitForce = SplitForce;
        copy->generateMeshColliders = generateMeshColliders;
    }
    return result;
}

// count is in pieces, and a cut uses two: 6 serve three cuts. Another call adds to the copies and
// physics meshes, while the display meshes are only topped up to two.
void Splittable::PrepareCuts(std::size_t count, const std::function<void(Engine::GameObject&)>& made) {
    const Engine::MeshPtr mesh = targetMeshFilter ? targetMeshFilter->sharedMesh : nullptr;
    if (!mesh || !mesh->isReadable || mesh->IsDestroyRequested()) return;
    if (!_ready) _ready = std::make_shared<Ready>();
    _ready->physicsMeshes.reserve(_ready->physicsMeshes.size() + count);
    for (std::size_t i = 0; i < count; ++i) _ready->physicsMeshes.push_back(MakePieceMesh(*mesh));
    // Two display meshes for a split under way; the ready copies' own meshes it replaces come back.
    _ready->displayMeshes.reserve(2);
    while (_ready->displayMeshes.size() < 2) _ready->displayMeshes.push_back(MakePieceMesh(*mesh));
    _ready->copies.Prepare(GetGameObject(), count, [this, &mesh, &made](Engine::GameObject& copy) {
        // Room for the cap's material, which a piece adds to the source's, and for its mesh.
        if (auto* renderer = copy.GetComponentInChildren<Engine::MeshRenderer>(true)) renderer->sharedMaterials.reserve(renderer->sharedMaterials.size() + 1);
        if (auto* filter = copy.GetComponentInChildren<Engine::MeshFilter>(true)) {
            // Each copy needs its own mesh because a piece's geometry is written into it and would
            // otherwise show on every object sharing it.
            filter->sharedMesh = MakePieceMesh(*mesh);
            // The piece's collider, switched on when its hull is there.
            if (generateMeshColliders) MeshSplitter::PrepareMeshCollider(filter->GetGameObject());
        }
        if (made) made(copy);
    });
    MeshSplitter& splitter = *Splitter();
    // A running split is using the splitter's buffers, so they are not resized now; the copies
    // above are ready all the same.
    if (splitter.IsSplitting()) return;
    if (auto* renderer = targetMeshFilter->GetGameObject().GetComponent<Engine::MeshRenderer>())
        splitter.ReserveMaterials(renderer->sharedMaterials.size());
    splitter.Prepare(*mesh);
}

void Splittable::GenerateColliders(MeshSplitter& splitter, const SplitResult& result, EngineMeshSplitData& data, bool async) {
    if (!generateMeshColliders) return;
    const auto& hulls = splitter.BakedHulls();
    // One hull is enough for this path; the side without one simply gets no collider.
    if (async && (hulls[0] || hulls[1])) {
        splitter.AddBakedCollidersLater(result.posMeshObject.Get(), splitter.PhysicsMesh(data, true), result.negMeshObject.Get(),
                                        splitter.PhysicsMesh(data, false));
        return;
    }
    if (async) {  // the colliders were asked for only after the split started
        MeshSplitter::GenerateMeshCollidersAsync({{result.posMeshObject.Get(), splitter.PhysicsMesh(data, true)},
                                                  {result.negMeshObject.Get(), splitter.PhysicsMesh(data, false)}});
        return;
    }
    // The split was done at once, so the hulls are baked at once too.
    if (Engine::GameObject* pos = result.posMeshObject.Get()) MeshSplitter::GenerateMeshCollider(*pos, data.posMeshData.Mesh());
    if (Engine::GameObject* neg = result.negMeshObject.Get()) MeshSplitter::GenerateMeshCollider(*neg, data.negMeshData.Mesh());
}

void Splittable::Missed(MeshSplitter& splitter) {
    // The meshes lent to the split must be taken back before ClearExtras lets go of them, or a
    // miss would use up stock.
    if (_ready) splitter.TakeUnfilledMeshes(_ready->physicsMeshes, _ready->displayMeshes);
    splitter.ClearExtras();
}

void Splittable::DescribeFields(Engine::FieldVisitor& v) {
    DescribeBaseFields(v);
    v("targetMeshFilter", targetMeshFilter);
    v("generateMeshColliders", generateMeshColliders);
}

}  // namespace Orvan::Splitting
