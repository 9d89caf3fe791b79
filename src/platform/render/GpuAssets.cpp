/*
 * Keeps GL buffers, textures and frame buffers for engine objects in three maps keyed by
 * InstanceId(), and refills them when the object's version differs from the stored one. Meshes go
 * through PackMesh and Upload, textures through UploadLevels, and TargetFor builds on TextureFor.
 * SkinnedFor keeps a packed copy per renderer and writes new positions and normals into it for a
 * new frame. A GL name of 0 marks an entry that has no object yet, and CollectGarbage tests each
 * entry's link to its asset to decide what to free.
 */
#include "platform/render/GpuAssets.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/MeshLayout.h"
#include "platform/render/Mipmaps.h"

namespace Engine {

namespace {

void WarnAsset(const std::string& line) { Log::Warning("render: " + line); }

// The vertex array records the index buffer bound while it is bound, and the vertex buffer when
// the layout is set. Both are therefore bound before SetupMeshVertexLayout, and the array is
// unbound last so that later index buffer bindings do not change it.
void MakeMeshBuffers(GpuMesh& g) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    SetupMeshVertexLayout();
    glBindVertexArray(0);
}

void DeleteMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

void DeleteTexture(GpuTexture& t) {
    glDeleteTextures(1, &t.id);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

}  // namespace

GpuMesh* GpuAssets::MeshFor(const MeshPtr& mesh) {
    if (!mesh) return nullptr;
    GpuMesh& g = meshes_[mesh->InstanceId()];
    // A fresh map entry has vao 0, so it uploads even if the mesh's version equals the default of
    // 0.
    if (g.vao == 0 || g.version != mesh->Version()) {
        if (g.vao == 0) MakeMeshBuffers(g);
        g.mesh = mesh;
        g.version = mesh->Version();
        PackMesh(*mesh, packScratch_);
        // Problems do not stop the upload; they are logged with it rather than on each lookup.
        for (const std::string& p : packScratch_.problems) WarnAsset("mesh \"" + mesh->Name() + "\": " + p);
        Upload(g, packScratch_, GL_STATIC_DRAW);
        if (mesh->vertices.size() <= kMergeableVertices) {
            g.packed = packScratch_;
        } else {
            // An earlier version may have been small: a mesh growing from 600 to 601 vertices must
            // drop that copy, or outdated vertices would stay available for merging.
            g.packed.vertices.clear();
        }
        ++stats_.meshUploads;
    }
    return &g;
}

// Binding the vertex array brings its index buffer along but not GL_ARRAY_BUFFER, which is bound
// by hand. The indices are stored as bytes, so their size needs no factor: 300 indices of size 2
// are 600 bytes.
void GpuAssets::Upload(GpuMesh& g, const PackedMesh& packed, GLenum usage) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.vertices.size() * sizeof(float)), packed.vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.indices.size()), packed.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexType = packed.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    g.ranges = packed.submeshes;
}

GLuint GpuAssets::TextureFor(const Texture* tex, const TexturePtr& owner) {
    if (!tex) tex = Texture::White().get();
    GpuTexture& g = textures_[tex->InstanceId()];
    if (g.id == 0 || g.version != tex->Version()) {
        if (g.id == 0) glGenTextures(1, &g.id);
        // Without a matching owner a new entry's link stays empty, and CollectGarbage treats it as
        // gone. The white fallback comes with no such owner, hence its own line below.
        if (owner && owner.get() == tex) g.texture = owner;
        if (tex == Texture::White().get()) g.texture = Texture::White();
        g.version = tex->Version();
        glBindTexture(GL_TEXTURE_2D, g.id);
        // Rows are tightly packed. GL's default alignment of 4 would take a 5-byte row to occupy 8
        // bytes and read the image skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Null pixels reserve storage without filling it; a render target gets its content from
        // drawing.
        const unsigned char* pixels = tex->IsRenderTarget() ? nullptr : tex->Pixels().data();
        const bool mipmapped = tex->mipmaps && pixels;
        UploadLevels(*tex, pixels, mipmapped);
        const bool point = tex->filter == FilterMode::Point;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        tex->mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR));
        const GLint wrap = tex->wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g.id;
}

void GpuAssets::UploadLevels(const Texture& tex, const unsigned char* pixels, bool mipmapped) {
    const bool r8 = tex.Format() == TextureFormat::R8;
    const int levels = mipmapped ? MipLevelCount(tex.Width(), tex.Height()) : 1;
    int w = tex.Width(), h = tex.Height();
    for (int level = 0; level < levels; ++level) {
        if (level > 0) {
            // The two buffers alternate so that source and result differ: level 1 is written to
            // [1] from the caller's pixels, level 2 to [0] from [1]. HalveImage needs the source's
            // size, so w and h are halved after it, 5x3 giving 2x1 and then 1x1.
            std::vector<unsigned char>& half = mipScratch_[level % 2];
            HalveImage(pixels, w, h, tex.BytesPerPixel(), half);
            pixels = half.data();
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        if (r8) {
            // One-channel atlases read as white with the coverage as alpha.
            GlApi::UploadCoverageTexture(level, w, h, pixels, coverageScratch_);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        }
    }
    // GL otherwise expects levels down to 1x1, and a mipmap filter on a texture with fewer would
    // make it incomplete. This also covers a render target with mipmaps set, which gets level 0
    // alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
}

// Needs a non-null texture. TextureFor comes first because it creates the entry and the colour
// storage. The texture id stays the same across versions, so the attachment is redone only for a
// new size. A rebuild leaves the frame buffer bound and a cache hit does not, so callers bind the
// result themselves.
GLuint GpuAssets::TargetFor(const TexturePtr& tex) {
    const GLuint color = TextureFor(tex.get(), tex);
    GpuTexture& g = textures_[tex->InstanceId()];
    if (g.fbo == 0 || g.width != tex->Width() || g.height != tex->Height()) {
        if (g.fbo == 0) {
            glGenFramebuffers(1, &g.fbo);
            glGenRenderbuffers(1, &g.depth);
        }
        g.width = tex->Width();
        g.height = tex->Height();
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) WarnAsset("render target incomplete: " + tex->Name());
    }
    return g.fbo;
}

GpuSkinned* GpuAssets::SkinnedFor(SkinnedMeshRenderer& r, std::size_t frame) {
    if (!r.sharedMesh) return nullptr;
    GpuSkinned& s = skinned_[r.InstanceId()];
    // The vao test matters in frame 0, where a fresh entry's frameSkinned already equals the
    // frame.
    if (s.frameSkinned == frame && s.buffers.vao != 0) return &s;
    s.owner = &r;
    const MeshPtr& mesh = r.sharedMesh;
    if (s.buffers.vao == 0) MakeMeshBuffers(s.buffers);
    // The mesh is compared as well as the version, since two different meshes can have the same
    // version number.
    const bool newMesh = s.buffers.mesh.lock() != mesh || s.buffers.version != mesh->Version();
    if (newMesh) {
        s.buffers.mesh = mesh;
        s.buffers.version = mesh->Version();
        PackMesh(*mesh, s.packed);
        for (const std::string& p : s.packed.problems) WarnAsset("skinned mesh \"" + mesh->Name() + "\": " + p);
        ++stats_.meshUploads;
    }
    r.SkinWorld(s.positions, s.normals);
    float* v = s.packed.vertices.data();
    // The smaller count keeps the copy inside both arrays if skinning yields more or fewer
    // vertices than were packed.
    const std::size_t n = std::min(s.positions.size(), s.packed.vertices.size() / kPackedVertexFloats);
    for (std::size_t i = 0; i < n; ++i, v += kPackedVertexFloats) {
        std::memcpy(v, &s.positions[i], sizeof(Vector3));
        // Floats 0 to 2 of a vertex are the position and 3 to 5 the normal; the other channels
        // stay as PackMesh left them.
        if (i < s.normals.size()) std::memcpy(v + 3, &s.normals[i], sizeof(Vector3));
    }
    // A new mesh needs storage of its own size, indices and ranges. Otherwise the packed size is
    // unchanged, so the vertices are overwritten in place.
    if (newMesh) {
        Upload(s.buffers, s.packed, GL_DYNAMIC_DRAW);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, s.buffers.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.packed.vertices.size() * sizeof(float)), s.packed.vertices.data());
    }
    s.frameSkinned = frame;
    return &s;
}

// GL objects are deleted before their entry is erased, as the entry holds their only names.
// Pointers from MeshFor and SkinnedFor to erased entries dangle afterwards.
void GpuAssets::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            DeleteMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = skinned_.begin(); it != skinned_.end();) {
        if (!it->second.owner) {
            DeleteMesh(it->second.buffers);
            it = skinned_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            DeleteTexture(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// There is no destructor that does this, so the owner must call it while the context is current.
// Clearing the maps makes later lookups start anew instead of returning deleted names.
void GpuAssets::Release() {
    for (auto& [id, m] : meshes_) DeleteMesh(m);
    for (auto& [id, s] : skinned_) DeleteMesh(s.buffers);
    for (auto& [id, t] : textures_) DeleteTexture(t);
    meshes_.clear();
    skinned_.clear();
    textures_.clear();
}

}  // namespace Engine
