#include "splitting/EngineMeshData.h"

#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvan::Splitting {

namespace {

// The value types are laid out alike (plain floats in the same order), so channels copy as bytes.
static_assert(sizeof(Engine::Vector2) == sizeof(Vector2) && sizeof(Engine::Vector3) == sizeof(Vector3) &&
              sizeof(Engine::Vector4) == sizeof(Vector4) && sizeof(Engine::Color) == sizeof(Color) &&
              sizeof(Engine::Matrix4x4) == sizeof(Matrix4x4));
static_assert(std::is_trivially_copyable_v<Engine::Vector3> && std::is_trivially_copyable_v<Engine::Matrix4x4>);

template <typename To, typename From, typename ToAlloc, typename FromAlloc>
void CopyBytes(std::vector<To, ToAlloc>& to, const std::vector<From, FromAlloc>& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    // assign, not resize and copy: the elements are written once (the library moves trivially
    // copyable elements as bytes), and memory kept from an earlier fill is reused.
    const To* first = reinterpret_cast<const To*>(from.data());
    to.assign(first, first + from.size());
}

// The core's view of an engine channel: the same elements read as the core's type.
template <typename To, typename From>
std::span<const To> Viewed(const std::vector<From>& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return {reinterpret_cast<const To*>(from.data()), from.size()};
}

// The same influences in the engine's layout (weights first).
Engine::BoneWeight ToEngine(const BoneWeight& w) {
    return {w.weight0, w.weight1, w.weight2, w.weight3, w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
}

void ConvertBoneWeights(const std::vector<Engine::BoneWeight>& from, Array<BoneWeight>& to) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        const Engine::BoneWeight& w = from[i];
        to[i] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3, w.weight0, w.weight1, w.weight2, w.weight3};
    }
}

}  // namespace

Vector3 ToCore(const Engine::Vector3& v) { return {v.x, v.y, v.z}; }
Quaternion ToCore(const Engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Matrix4x4 ToCore(const Engine::Matrix4x4& m) {
    Matrix4x4 out;
    std::memcpy(out.m, &m[0][0], sizeof(out.m));  // both column-major
    return out;
}
Engine::Vector3 ToEngine(Vector3 v) { return {v.x, v.y, v.z}; }

const MeshView& EngineMeshView::Of(const Engine::Mesh& mesh) {
    _view.vertices = Viewed<Vector3>(mesh.vertices);
    _view.normals = Viewed<Vector3>(mesh.normals);
    _view.tangents = Viewed<Vector4>(mesh.tangents);
    _view.uv = Viewed<Vector2>(mesh.uv);
    _view.uv2 = Viewed<Vector2>(mesh.uv2);
    _view.colors = Viewed<Color>(mesh.colors);
    _view.bindPoses = Viewed<Matrix4x4>(mesh.bindposes);
    ConvertBoneWeights(mesh.boneWeights, _boneWeights);
    _view.boneWeights = _boneWeights;
    _view.subMeshes.resize(mesh.submeshes.size());
    for (size_t i = 0; i < mesh.submeshes.size(); ++i) _view.subMeshes[i] = Viewed<int32_t>(mesh.submeshes[i]);
    return _view;
}

MeshSnapshot TakeSnapshot(const Engine::Mesh& mesh) {
    MeshSnapshot s;
    TakeSnapshot(mesh, s);
    return s;
}

void TakeSnapshot(const Engine::Mesh& mesh, MeshSnapshot& s) {
    CopyBytes(s.vertices, mesh.vertices);
    CopyBytes(s.normals, mesh.normals);
    CopyBytes(s.tangents, mesh.tangents);
    CopyBytes(s.uv, mesh.uv);
    CopyBytes(s.uv2, mesh.uv2);
    CopyBytes(s.colors, mesh.colors);
    CopyBytes(s.bindPoses, mesh.bindposes);
    ConvertBoneWeights(mesh.boneWeights, s.boneWeights);
    s.subMeshes.resize(mesh.submeshes.size());
    for (size_t i = 0; i < mesh.submeshes.size(); ++i) CopyBytes(s.subMeshes[i], mesh.submeshes[i]);
}

Engine::MeshPtr CreateMesh(const MeshData& data, std::string name, const Engine::Bounds* bounds) {
    auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
    FillMesh(data, *mesh, bounds);
    return mesh;
}

void FillMesh(const MeshData& data, Engine::Mesh& mesh, const Engine::Bounds* bounds) {
    mesh.indexFormat = data.Uses32BitIndices() ? Engine::IndexFormat::UInt32 : Engine::IndexFormat::UInt16;
    CopyBytes(mesh.vertices, data.vertices);
    CopyBytes(mesh.normals, data.normals);
    CopyBytes(mesh.tangents, data.tangents);
    CopyBytes(mesh.uv, data.uv);
    CopyBytes(mesh.uv2, data.uv2);
    CopyBytes(mesh.colors, data.colors);
    mesh.boneWeights.resize(data.boneWeights.size());
    for (size_t i = 0; i < data.boneWeights.size(); ++i) mesh.boneWeights[i] = ToEngine(data.boneWeights[i]);
    if (data.bindPoses) CopyBytes(mesh.bindposes, *data.bindPoses);
    else mesh.bindposes.clear();
    mesh.submeshes.resize(data.trianglesSubmeshes.size());
    for (size_t i = 0; i < data.trianglesSubmeshes.size(); ++i) CopyBytes(mesh.submeshes[i], data.trianglesSubmeshes[i]);
    if (bounds) mesh.bounds = *bounds;
    else mesh.RecalculateBounds();
}

Engine::MeshPtr MakePieceMesh(const Engine::Mesh& source) {
    auto mesh = std::make_shared<Engine::Mesh>(source.Name());
    // The room is written once now, while the level loads: a piece written into it later then
    // meets memory the system has already handed over, not a page fault per 4 KiB.
    const auto room = [](auto& channel, size_t size) {
        channel.resize(size);
        channel.clear();
    };
    const size_t vertices = 2 * source.vertices.size();
    const auto channel = [&](auto& to, size_t present) { room(to, present > 0 ? vertices : 0); };
    channel(mesh->vertices, source.vertices.size());
    channel(mesh->normals, source.normals.size());
    channel(mesh->tangents, source.tangents.size());
    channel(mesh->uv, source.uv.size());
    channel(mesh->uv2, source.uv2.size());
    channel(mesh->colors, source.colors.size());
    channel(mesh->boneWeights, source.boneWeights.size());
    room(mesh->bindposes, source.bindposes.size());
    mesh->submeshes.resize(source.submeshes.size() + 1);
    for (size_t i = 0; i < source.submeshes.size(); ++i) room(mesh->submeshes[i], 2 * source.submeshes[i].size());
    room(mesh->submeshes.back(), 3 * source.vertices.size());  // the cap
    return mesh;
}

namespace {

// Every array, the index format and the bounds of a and b change places; names and identities stay.
void SwapArrays(Engine::Mesh& a, Engine::Mesh& b) {
    a.vertices.swap(b.vertices);
    a.normals.swap(b.normals);
    a.tangents.swap(b.tangents);
    a.uv.swap(b.uv);
    a.uv2.swap(b.uv2);
    a.colors.swap(b.colors);
    a.boneWeights.swap(b.boneWeights);
    a.bindposes.swap(b.bindposes);
    a.submeshes.swap(b.submeshes);
    std::swap(a.indexFormat, b.indexFormat);
    std::swap(a.bounds, b.bounds);
}

// `to` gets from's arrays, index format and bounds, into the memory it holds; its name stays.
void CopyArrays(const Engine::Mesh& from, Engine::Mesh& to) {
    to.vertices = from.vertices;
    to.normals = from.normals;
    to.tangents = from.tangents;
    to.uv = from.uv;
    to.uv2 = from.uv2;
    to.colors = from.colors;
    to.boneWeights = from.boneWeights;
    to.bindposes = from.bindposes;
    to.submeshes = from.submeshes;
    to.indexFormat = from.indexFormat;
    to.bounds = from.bounds;
}

// One channel of a side into the display mesh's array, then copied from there (while it is in
// the cache) into the physics mesh's.
template <typename E, typename C>
void WriteChannel(std::vector<E>& shown, std::vector<E>& physics, const SideChannel<C>& from) {
    from.CopyTo(shown);
    physics.assign(shown.begin(), shown.end());
}

}  // namespace

EngineMeshData::EngineMeshData(MeshData counts, Engine::MeshPtr shown, Engine::MeshPtr physics)
    : arrays(std::move(counts)), _shown(std::move(shown)), _physics(physics), _holder(std::move(physics)) {}

Engine::MeshPtr EngineMeshData::HandOut(Engine::MeshPtr& written, std::string name) {
    auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
    SwapArrays(*mesh, *written);
    if (_holder == written) _holder = mesh;
    _spent.push_back(std::move(written));
    return mesh;
}

void EngineMeshData::HandOn(Engine::MeshPtr& written, Engine::Mesh& into) {
    SwapArrays(into, *written);
    into.MarkChanged();  // drawn or baked before: read again
    _spent.push_back(std::move(written));
}

const Engine::MeshPtr& EngineMeshData::Mesh() {
    if (_mesh && !_mesh->IsDestroyRequested()) return _mesh;
    _mesh = _physics ? HandOut(_physics, std::string()) : CreateMesh(std::string());
    return _mesh;
}

void EngineMeshData::FillMesh(Engine::Mesh& into) {
    if (_shown) {
        // A display mesh never holds the arrays for later copies: they come from the physics side.
        HandOn(_shown, into);
        return;
    }
    if (_holder) {
        CopyArrays(*_holder, into);
    } else {
        Orvan::Splitting::FillMesh(arrays, into, _bounds ? &*_bounds : nullptr);
        _bounds = into.bounds;
    }
    into.MarkChanged();  // drawn or baked before: read again
}

void EngineMeshData::AdoptMesh(Engine::MeshPtr mesh) {
    if (!mesh) return;
    if (_physics) {
        HandOn(_physics, *mesh);
        _holder = mesh;
    } else {
        FillMesh(*mesh);
    }
    _mesh = std::move(mesh);
}

Engine::MeshPtr EngineMeshData::CreateMesh(std::string name) {
    if (_shown) return HandOut(_shown, std::move(name));
    if (_holder) {
        auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
        CopyArrays(*_holder, *mesh);
        return mesh;
    }
    // Both meshes of a side hold the same positions: their bounds are computed once.
    Engine::MeshPtr mesh = Orvan::Splitting::CreateMesh(arrays, std::move(name), _bounds ? &*_bounds : nullptr);
    _bounds = mesh->bounds;
    return mesh;
}

void SplitMeshes::Side::Write(const SideRanges& side) {
    Engine::Mesh& a = *shown;
    Engine::Mesh& b = *physics;
    WriteChannel(a.vertices, b.vertices, side.vertices);
    WriteChannel(a.normals, b.normals, side.normals);
    WriteChannel(a.tangents, b.tangents, side.tangents);
    WriteChannel(a.uv, b.uv, side.uv);
    WriteChannel(a.uv2, b.uv2, side.uv2);
    WriteChannel(a.colors, b.colors, side.colors);
    a.boneWeights.clear();
    a.boneWeights.reserve(side.boneWeights.size());
    side.boneWeights.ForEachRun([&a](const BoneWeight* w, size_t count) {
        for (const BoneWeight& c : std::span(w, count)) a.boneWeights.push_back(ToEngine(c));
    });
    b.boneWeights.assign(a.boneWeights.begin(), a.boneWeights.end());
    const auto* bind = reinterpret_cast<const Engine::Matrix4x4*>(side.bindPoses.data());
    a.bindposes.assign(bind, bind + side.bindPoses.size());
    b.bindposes.assign(a.bindposes.begin(), a.bindposes.end());
    a.submeshes.resize(side.triangles.size());
    b.submeshes.resize(side.triangles.size());
    for (size_t i = 0; i < side.triangles.size(); ++i) {
        const auto* first = reinterpret_cast<const uint32_t*>(side.triangles[i].data());
        a.submeshes[i].assign(first, first + side.triangles[i].size());
        b.submeshes[i].assign(a.submeshes[i].begin(), a.submeshes[i].end());
    }
    a.indexFormat = b.indexFormat = side.vertices.size() > 65535 ? Engine::IndexFormat::UInt32 : Engine::IndexFormat::UInt16;
    RecalculateBounds(a);
    b.bounds = a.bounds;
    a.MarkChanged();
    b.MarkChanged();
    written = true;
}

void RecalculateBounds(Engine::Mesh& mesh) {
    const std::vector<Engine::Vector3>& v = mesh.vertices;
    if (v.empty()) return mesh.RecalculateBounds();
    // The mesh's loop is one chain of dependent min/max steps a component; here twelve run side by
    // side (four vertices' components, as floats lie), each started at the first vertex's as that
    // loop is, so both skip the same NaNs and reach the same values. Only a zero can come out as
    // -0 here and +0 there (they compare equal, and which one is kept depends on the order); it
    // changes neither center nor extents unless both bounds of that axis are zero, and then every
    // vertex is a zero or NaN there and both keep the first one.
    static_assert(sizeof(Engine::Vector3) == 3 * sizeof(float));
    constexpr size_t kLanes = 12;
    const float* f = &v[0].x;
    float lo[kLanes], hi[kLanes];
    for (size_t j = 0; j < kLanes; ++j) lo[j] = hi[j] = f[j % 3];
    const size_t floats = 3 * v.size();
    size_t i = 0;
#if defined(__SSE2__)
    // minps(x, lo) is x < lo ? x : lo and maxps(x, hi) is x > hi ? x : hi, as glm's min and max.
    __m128 lo0 = _mm_loadu_ps(lo), lo1 = _mm_loadu_ps(lo + 4), lo2 = _mm_loadu_ps(lo + 8);
    __m128 hi0 = lo0, hi1 = lo1, hi2 = lo2;
    for (; i + kLanes <= floats; i += kLanes) {
        const __m128 a = _mm_loadu_ps(f + i), b = _mm_loadu_ps(f + i + 4), c = _mm_loadu_ps(f + i + 8);
        lo0 = _mm_min_ps(a, lo0), lo1 = _mm_min_ps(b, lo1), lo2 = _mm_min_ps(c, lo2);
        hi0 = _mm_max_ps(a, hi0), hi1 = _mm_max_ps(b, hi1), hi2 = _mm_max_ps(c, hi2);
    }
    _mm_storeu_ps(lo, lo0), _mm_storeu_ps(lo + 4, lo1), _mm_storeu_ps(lo + 8, lo2);
    _mm_storeu_ps(hi, hi0), _mm_storeu_ps(hi + 4, hi1), _mm_storeu_ps(hi + 8, hi2);
#else
    for (; i + kLanes <= floats; i += kLanes)
        for (size_t j = 0; j < kLanes; ++j) {
            lo[j] = glm::min(lo[j], f[i + j]);
            hi[j] = glm::max(hi[j], f[i + j]);
        }
#endif
    for (size_t j = 0; i < floats; ++i, ++j) {
        lo[j] = glm::min(lo[j], f[i]);
        hi[j] = glm::max(hi[j], f[i]);
    }
    Engine::Vector3 low, high;
    for (int c = 0; c < 3; ++c) {
        for (size_t j = static_cast<size_t>(c) + 3; j < kLanes; j += 3) {
            lo[c] = glm::min(lo[c], lo[j]);
            hi[c] = glm::max(hi[c], hi[j]);
        }
        low[c] = lo[c];
        high[c] = hi[c];
    }
    mesh.bounds.center = (low + high) * 0.5f;
    mesh.bounds.extents = (high - low) * 0.5f;
}

Engine::MeshPtr SplitMeshes::Spare() {
    if (_spare.empty()) return std::make_shared<Engine::Mesh>();
    Engine::MeshPtr mesh = std::move(_spare.back());
    _spare.pop_back();
    return mesh;
}

void SplitMeshes::Prepare(const Engine::Mesh& source) {
    for (Side& side : _sides)
        for (Engine::MeshPtr* mesh : {&side.shown, &side.physics}) {
            if (*mesh) continue;
            *mesh = MakePieceMesh(source);
            (*mesh)->SetName(std::string());
        }
}

SideSink& SplitMeshes::Sink(int s) {
    Side& side = _sides[s];
    if (!side.shown) side.shown = Spare();
    if (!side.physics) side.physics = Spare();
    side.written = false;
    return side;
}

EngineMeshSplitData SplitMeshes::Take(MeshSplitData&& split) {
    auto take = [this](int s, MeshData&& data) {
        Side& side = _sides[s];
        if (!std::exchange(side.written, false)) return EngineMeshData(std::move(data));
        return EngineMeshData(std::move(data), std::move(side.shown), std::move(side.physics));
    };
    EngineMeshData pos = take(0, std::move(split.posMeshData));
    EngineMeshData neg = take(1, std::move(split.negMeshData));
    return EngineMeshSplitData(std::move(pos), std::move(neg));
}

void SplitMeshes::Recycle(EngineMeshSplitData& used) {
    for (EngineMeshData* side : {&used.posMeshData, &used.negMeshData})
        for (Engine::MeshPtr& mesh : side->TakeSpentMeshes()) _spare.push_back(std::move(mesh));
}

}  // namespace Orvan::Splitting
