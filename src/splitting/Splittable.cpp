#include "splitting/Splittable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Orvan::Splitting {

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
    splitter.SplitMeshAsync(*targetMeshFilter, plane, std::move(done));
}

SplitResult Splittable::BuildPieces(MeshSplitter& splitter, EngineMeshSplitData& data) {
    SplitResult result = splitter.CreateSplitObjects(GetGameObject(), data, CapMaterial, DestroyOriginalMeshWhenSplit, SplitForce, _stock.get());
    if (_stock) {
        for (Engine::GameObject* piece : {result.posObject.Get(), result.negObject.Get()}) {
            Splittable* copy = piece ? piece->GetComponent<Splittable>() : nullptr;
            if (copy && copy != this) copy->_stock = _stock;
        }
    }
    return result;
}

void Splittable::PrepareCopies(std::size_t count) {
    if (!_stock) _stock = std::make_shared<PieceStock>();
    _stock->Prepare(GetGameObject(), count, [](Engine::GameObject& copy) {
        // Room for the cap's material, which a piece adds to the source's.
        if (auto* renderer = copy.GetComponentInChildren<Engine::MeshRenderer>(true)) renderer->sharedMaterials.reserve(renderer->sharedMaterials.size() + 1);
    });
}

void Splittable::GenerateColliders(const SplitResult& result, EngineMeshSplitData& data, bool async) {
    if (!generateMeshColliders) return;
    if (async) {
        MeshSplitter::GenerateMeshCollidersAsync({{result.posMeshObject.Get(), data.posMeshData.Mesh()},
                                                  {result.negMeshObject.Get(), data.negMeshData.Mesh()}});
        return;
    }
    if (Engine::GameObject* pos = result.posMeshObject.Get()) MeshSplitter::GenerateMeshCollider(*pos, data.posMeshData.Mesh());
    if (Engine::GameObject* neg = result.negMeshObject.Get()) MeshSplitter::GenerateMeshCollider(*neg, data.negMeshData.Mesh());
}

void Splittable::DescribeFields(Engine::FieldVisitor& v) {
    DescribeBaseFields(v);
    v("targetMeshFilter", targetMeshFilter);
    v("generateMeshColliders", generateMeshColliders);
}

}  // namespace Orvan::Splitting
