#include "splitting/Splittable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Orvan::Splitting {

namespace {
Vector2 ToCore(const Engine::Vector2& v) { return {v.x, v.y}; }
}  // namespace

void Splittable::Awake() { _meshSplitter = std::make_shared<MeshSplitter>(ToCore(CapUVMin), ToCore(CapUVMax)); }

const std::shared_ptr<MeshSplitter>& Splittable::Splitter() {
    if (!_meshSplitter) _meshSplitter = std::make_shared<MeshSplitter>(ToCore(CapUVMin), ToCore(CapUVMax));
    return _meshSplitter;
}

bool Splittable::HasTarget() {
    if (targetMeshFilter) return true;
    Engine::Log::Error("Splittable has no target mesh filter.", this);
    return false;
}

SplitResult Splittable::Split(const PointPlane& plane) {
    if (!HasTarget()) return {};
    MeshSplitter& splitter = IdleSplitter();
    std::optional<EngineMeshSplitData> data = splitter.SplitMesh(*targetMeshFilter, plane);
    if (!data) return {};
    SplitResult result = splitter.CreateSplitObjects(GetGameObject(), *data, CapMaterial, DestroyOriginalMeshWhenSplit, SplitForce);
    if (generateMeshColliders) {
        if (Engine::GameObject* pos = result.posMeshObject.Get()) MeshSplitter::GenerateMeshCollider(*pos, data->posMeshData.Mesh());
        if (Engine::GameObject* neg = result.negMeshObject.Get()) MeshSplitter::GenerateMeshCollider(*neg, data->negMeshData.Mesh());
    }
    splitter.Recycle(std::move(*data));
    PassSplitterOn(result, _meshSplitter);
    StartCenterOfMassReset(result);
    return result;
}

void Splittable::SplitAsync(const PointPlane& plane, SplitResultCallback callback) {
    if (!HasTarget()) return;
    Engine::Ref<Splittable> self(this);
    MeshSplitter& running = IdleSplitter();
    running.SplitMeshAsync(*targetMeshFilter, plane, [self, splitter = _meshSplitter, callback = std::move(callback)](std::optional<EngineMeshSplitData> data) {
        Splittable* me = self.Get();
        // The source was destroyed meanwhile: there is nothing to copy, the request is dropped.
        if (!me) return;
        if (!data) {
            if (callback) callback(SplitResult());
            return;
        }
        SplitResult result = splitter->CreateSplitObjects(me->GetGameObject(), *data, me->CapMaterial, me->DestroyOriginalMeshWhenSplit, me->SplitForce);
        if (me->generateMeshColliders)
            MeshSplitter::GenerateMeshCollidersAsync({{result.posMeshObject.Get(), data->posMeshData.Mesh()},
                                                      {result.negMeshObject.Get(), data->negMeshData.Mesh()}});
        splitter->Recycle(std::move(*data));
        me->PassSplitterOn(result, splitter);
        me->StartCenterOfMassReset(result);
        if (callback) callback(result);
    });
}

void Splittable::PassSplitterOn(const SplitResult& result, const std::shared_ptr<MeshSplitter>& splitter) {
    for (Engine::GameObject* piece : {result.posObject.Get(), result.negObject.Get()}) {
        Splittable* copy = piece ? piece->GetComponent<Splittable>() : nullptr;
        if (copy && copy != this) copy->_meshSplitter = splitter;
    }
}

MeshSplitter& Splittable::IdleSplitter() {
    // A splitter shared with pieces may be busy with one of them: this split takes a new one.
    if (!_meshSplitter || _meshSplitter->IsSplitting()) _meshSplitter = std::make_shared<MeshSplitter>(ToCore(CapUVMin), ToCore(CapUVMax));
    return *_meshSplitter;
}

void Splittable::DescribeFields(Engine::FieldVisitor& v) {
    DescribeBaseFields(v);
    v("targetMeshFilter", targetMeshFilter);
    v("generateMeshColliders", generateMeshColliders);
}

}  // namespace Orvan::Splitting
