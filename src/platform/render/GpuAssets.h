#pragma once
// The GPU copies of meshes, skinned meshes and textures, cached by object id and version:
// uploaded on first use, again when the version changes, and freed once the asset is gone.
// Needs the renderer's GL context current for its whole life.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/MeshUpload.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"

namespace Engine {

/// Meshes up to this many vertices keep their packed copy on the processor, for MeshPass to merge
/// differing small meshes of one look into one call.
inline constexpr std::size_t kMergeableVertices = 600;

struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::vector<PackedMesh::Range> ranges;
    /// The packed copy of a small mesh; empty vertices for larger ones and skinned meshes.
    PackedMesh packed;
};

struct GpuSkinned {
    Ref<SkinnedMeshRenderer> owner;
    GpuMesh buffers;
    PackedMesh packed;  // static channels of the mesh version; positions and normals rewritten each frame
    std::vector<Vector3> positions, normals;
    std::size_t frameSkinned = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> texture;
    std::uint64_t version = 0;
    GLuint id = 0;
    // Render targets: their frame buffer and depth buffer, and the size they were made at.
    GLuint fbo = 0, depth = 0;
    int width = 0, height = 0;
};

class GpuAssets {
public:
    /// Uploads count into `stats` (the renderer's, reset each frame).
    explicit GpuAssets(RenderStats& stats) : stats_(stats) {}

    /// The mesh's buffers, uploaded when new or changed; null for a null mesh.
    GpuMesh* MeshFor(const MeshPtr& mesh);
    /// The renderer's mesh skinned for frame `frame` (once a frame), or null without a mesh.
    GpuSkinned* SkinnedFor(SkinnedMeshRenderer& renderer, std::size_t frame);
    /// The GL texture of `texture` (white when null); `owner` keeps it known while it lives.
    GLuint TextureFor(const Texture* texture, const TexturePtr& owner);
    /// The frame buffer drawing into a render-target texture, made (again) when its size changes.
    GLuint TargetFor(const TexturePtr& texture);

    /// Frees what belongs to assets that are gone.
    void CollectGarbage();
    /// Frees everything.
    void Release();

    std::size_t MeshCount() const { return meshes_.size(); }
    std::size_t TextureCount() const { return textures_.size(); }

private:
    void Upload(GpuMesh& g, const PackedMesh& packed, GLenum usage);
    // Level 0, and with `mipmapped` every smaller level, halved here rather than by glGenerateMipmap
    // (see Mipmaps.h).
    void UploadLevels(const Texture& tex, const unsigned char* pixels, bool mipmapped);

    RenderStats& stats_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuSkinned> skinned_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    PackedMesh packScratch_;
    std::vector<unsigned char> coverageScratch_;  // one-channel uploads widened where GL cannot swizzle
    std::vector<unsigned char> mipScratch_[2];     // the level being made and the one it is made from
};

}  // namespace Engine
