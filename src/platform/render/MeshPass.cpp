/*
 * Turns the registered renderers into parts, sorts and groups the parts into batches, and replays
 * the batches as instanced draws. Prepare rebuilds everything for one camera, and the draw calls
 * then only read its lists, so it has to run before them. Batches refer to parts by index, and
 * parts hold plain pointers to materials and packed meshes, so those objects must stay alive and
 * the lists untouched until drawing ends. Opaque and transparent batches share one instance
 * buffer, and merged batches add a vertex and an index buffer.
 */
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/GameObject.h"
#include "platform/render/BlendState.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Engine {

namespace {

// What of a material the draw state holds: all but the colour and the emission, which go per
// instance. Floats by their bits, so that the order is total whatever the values.
auto DrawStateOf(const Material& m) {
    // A NaN compared as a float would break the ordering std::sort needs. By bits, 0.0 and -0.0
    // count as different, which at worst splits a batch.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return std::make_tuple(m.mainTexture.get(), bits(m.textureScale.x), bits(m.textureScale.y), bits(m.textureOffset.x),
                           bits(m.textureOffset.y), m.shading, m.blend, m.doubleSided, m.wireframe, m.fog, bits(m.wrap), bits(m.rim),
                           bits(m.depthFade));
}

// Batches of more copies than this stay instanced: merging would place every copy each frame.
constexpr std::uint32_t kMergeMaxCopies = 3;

// `byteOffset` counts bytes, not indices. Copying through memcpy avoids reading the byte array
// through a pointer of another type.
std::uint32_t ReadIndex(const PackedMesh& m, std::size_t byteOffset) {
    if (m.indexSize == 4) {
        std::uint32_t i;
        std::memcpy(&i, m.indices.data() + byteOffset, 4);
        return i;
    }
    std::uint16_t i;
    std::memcpy(&i, m.indices.data() + byteOffset, 2);
    return i;
}

// Streams `bytes` into `buffer` (bound to `target`), orphaning the previous contents so that a
// frame still drawing from them keeps its copy.
void Stream(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// The vertex array remembers the buffer names, not their storage, so this one setup stays valid
// while Upload gives the buffers new storage. Instance pointers are left to PointMeshInstances at
// draw time.
void MeshPass::Init() {
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &mergedVao_);
    glGenBuffers(1, &mergedVbo_);
    glGenBuffers(1, &mergedIbo_);
    glBindVertexArray(mergedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIbo_);
    SetupMeshVertexLayout();
    glBindVertexArray(0);
}

void MeshPass::Release() {
    GLuint buffers[3] = {instanceBuffer_, mergedVbo_, mergedIbo_};
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &mergedVao_);
    // OpenGL ignores the name 0 when deleting, so a second Release does nothing; drawing again
    // needs Init first.
    instanceBuffer_ = mergedVbo_ = mergedIbo_ = mergedVao_ = 0;
}

// Two materials that differ only in colour or emission still match, because those travel in the
// instance data. Whatever else DrawBatches takes from the first part has to be compared here, or
// later copies would be drawn with the wrong state.
bool MeshPass::SameDraw(const Part& a, const Part& b) {
    return (a.material == b.material || DrawStateOf(*a.material) == DrawStateOf(*b.material)) && a.vao == b.vao && a.range.byteOffset == b.range.byteOffset && a.range.count == b.range.count &&
           a.indexType == b.indexType && a.mirrored == b.mirrored;
}

void MeshPass::Collect(GLuint vao, GLenum indexType, const std::vector<PackedMesh::Range>& ranges, const RendererComponent& r,
                       const Matrix4x4& model, float distance, const ScreenRect& rect, const PackedMesh* packed) {
    // A scale of (-1, 1, 1) has determinant -1 and reverses the triangles' winding; two mirrored
    // axes cancel out.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (std::size_t s = 0; s < ranges.size(); ++s) {
        const MaterialPtr& mat = r.MaterialFor(s);
        // PackMesh leaves a count of 0 for a submesh with an index out of range, so such a submesh
        // ends here.
        if (!mat || ranges[s].count == 0) continue;
        std::vector<Part>& list = mat->blend == BlendMode::Opaque ? opaque_ : transparent_;
        // The list's size before the push becomes `order`, counted separately for opaque and
        // transparent parts.
        list.push_back({vao, indexType, ranges[s], mat.get(), model, mirrored, distance, static_cast<std::uint32_t>(list.size()), rect, 0,
                        packed});
    }
}

void MeshPass::Prepare(GpuAssets& assets, const Matrix4x4& viewProj, const Vector3& eye, std::size_t frame) {
    opaque_.clear();
    transparent_.clear();
    frustum_.Set(viewProj);
    for (MeshRenderer* r : RenderWorld::Get().meshRenderers) {
        const MeshFilter* filter = r->GetGameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const Mesh& mesh = *filter->sharedMesh;
        const Matrix4x4 model = r->GetTransform().LocalToWorldMatrix();
        if (!frustum_.Sees(mesh, model)) continue;
        GpuMesh* g = assets.MeshFor(filter->sharedMesh);
        const Vector3 centre = TransformPoint(model, mesh.bounds.center);
        // Bounds that are all zero give no usable rectangle, so the part is taken to cover the
        // whole view, which keeps the overlap test cautious.
        const bool bounded = mesh.bounds.extents != Vector3(0) || mesh.bounds.center != Vector3(0);
        const ScreenRect rect = bounded ? ScreenRect::OfBox(viewProj, model, mesh.bounds.center - mesh.bounds.extents,
                                                            mesh.bounds.center + mesh.bounds.extents)
                                        : ScreenRect::Everywhere();
        // Without packed vertices the pointer is null, and MergeSmall then leaves the part to
        // instancing.
        Collect(g->vao, g->indexType, g->ranges, *r, model, glm::length(centre - eye), rect, g->packed.vertices.empty() ? nullptr : &g->packed);
    }
    for (SkinnedMeshRenderer* r : RenderWorld::Get().skinnedRenderers) {
        GpuSkinned* s = assets.SkinnedFor(*r, frame);
        if (!s) continue;
        const Vector3 centre = r->rootBone ? r->rootBone->Position() : r->GetTransform().Position();
        // The identity matrix means the skinned vertices must already be in world space. No bounds
        // are tested here: the parts count as covering the whole view and are not candidates for
        // merging.
        Collect(s->buffers.vao, s->buffers.indexType, s->buffers.ranges, *r, Matrix4x4(1.0f), glm::length(centre - eye),
                ScreenRect::Everywhere(), nullptr);
    }
    // The order matters: MergeSmall stores indices into the sorted opaque batches, and Upload
    // needs the final part order and the merge flags to assign instances.
    GroupOpaque();
    MergeSmall();
    GroupTransparent();
    Upload();
}

// Sorting brings equal draws together, and one pass then extends the last batch or opens a new
// one. Parts collected as A, B, A become A, A, B, giving batches [0, 2) and [2, 3) with first
// orders 0 and 1. Without batching each part keeps its place and gets its own batch.
void MeshPass::GroupOpaque() {
    opaqueBatches_.clear();
    if (batching) {
        // Equal draws side by side, in collection order among themselves.
        std::sort(opaque_.begin(), opaque_.end(), [](const Part& a, const Part& b) {
            if (a.vao != b.vao) return a.vao < b.vao;
            if (a.material != b.material) {
                // Different materials with equal state fall through to the geometry keys. Ordering
                // them by address instead would separate parts that SameDraw accepts.
                const auto sa = DrawStateOf(*a.material), sb = DrawStateOf(*b.material);
                if (sa != sb) return sa < sb;
            }
            if (a.range.byteOffset != b.range.byteOffset) return a.range.byteOffset < b.range.byteOffset;
            if (a.range.count != b.range.count) return a.range.count < b.range.count;
            if (a.indexType != b.indexType) return a.indexType < b.indexType;
            if (a.mirrored != b.mirrored) return b.mirrored;
            return a.order < b.order;
        });
    }
    for (std::uint32_t i = 0; i < opaque_.size(); ++i) {
        if (batching && !opaqueBatches_.empty() && SameDraw(opaque_[opaqueBatches_.back().begin], opaque_[i])) {
            ++opaqueBatches_.back().end;
        } else {
            opaqueBatches_.push_back({i, i + 1, opaque_[i].order, 0});
        }
    }
    // The batches in the order their first part was met, which does not depend on where materials live in memory.
    std::sort(opaqueBatches_.begin(), opaqueBatches_.end(), [](const Batch& a, const Batch& b) { return a.firstOrder < b.firstOrder; });
}

// The first pass assigns small batches to groups by look, and the second writes each group's
// geometry. With 2, 5 and 1 copies of one look, the first and third batches merge while the second
// stays instanced. The batches must not be reordered afterwards, since groups refer to them by
// index.
void MeshPass::MergeSmall() {
    mergedVertices_.clear();
    mergedIndices_.clear();
    groups_.clear();
    if (!batching) return;
    // A merged draw has a single instance and so a single emission, which must therefore match.
    // Colour may differ because AppendPlaced writes it into the vertices.
    const auto sameGroup = [](const Part& a, const Part& b) {
        const Color& ea = a.material->emission;
        const Color& eb = b.material->emission;
        return a.mirrored == b.mirrored && ea.r == eb.r && ea.g == eb.g && ea.b == eb.b &&
               (a.material == b.material || DrawStateOf(*a.material) == DrawStateOf(*b.material));
    };
    for (std::uint32_t i = 0; i < opaqueBatches_.size(); ++i) {
        Batch& b = opaqueBatches_[i];
        const Part& p = opaque_[b.begin];
        if (!p.packed || b.end - b.begin > kMergeMaxCopies) continue;
        std::uint32_t g = 0;
        while (g < groups_.size() && !sameGroup(opaque_[opaqueBatches_[groups_[g].firstBatch].begin], p)) ++g;
        // The search ran to the end without a match, so this batch founds a group and becomes its
        // head.
        if (g == groups_.size()) groups_.push_back({i, 0});
        ++groups_[g].batches;
        b.group = g;
    }
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
        // A lone batch already takes one call, so merging it would save nothing.
        if (groups_[g].batches < 2) continue;
        Batch& head = opaqueBatches_[groups_[g].firstBatch];
        head.merged = true;
        // Groups are written one after another, so each head owns a contiguous index range: if
        // earlier groups wrote 36 indices, this one starts at 36.
        head.firstIndex = static_cast<std::uint32_t>(mergedIndices_.size());
        for (Batch& b : opaqueBatches_) {
            if (b.group != g) continue;
            for (std::uint32_t i = b.begin; i < b.end; ++i) AppendPlaced(opaque_[i]);
            // The head draws for the whole group; the others keep their parts but get neither
            // instances nor a call.
            b.absorbed = &b != &head;
        }
        head.indexCount = static_cast<std::uint32_t>(mergedIndices_.size()) - head.firstIndex;
    }
}

// Appends the mesh's whole vertex array, even when the part covers one submesh, so its indices
// need only a constant shift. With 24 vertices already in the buffer, local index 5 becomes 29.
void MeshPass::AppendPlaced(const Part& part) {
    const PackedMesh& mesh = *part.packed;
    const std::uint32_t base = static_cast<std::uint32_t>(mergedVertices_.size() / kPackedVertexFloats);
    const glm::mat3 turn(part.model);
    const glm::mat3 normalTurn = glm::transpose(glm::inverse(turn));
    const Color& tint = part.material->color;
    for (std::size_t v = 0; v + kPackedVertexFloats <= mesh.vertices.size(); v += kPackedVertexFloats) {
        const float* in = mesh.vertices.data() + v;
        const Vector3 position = TransformPoint(part.model, {in[0], in[1], in[2]});
        const Vector3 normal = normalTurn * Vector3(in[3], in[4], in[5]);
        // Tangents lie in the surface and follow the model matrix itself, unlike normals. Their
        // fourth component, in[9], is copied unchanged.
        const Vector3 tangent = turn * Vector3(in[6], in[7], in[8]);
        const float out[kPackedVertexFloats] = {position.x, position.y, position.z, normal.x, normal.y, normal.z, tangent.x, tangent.y,
                                                tangent.z, in[9], in[10], in[11], in[12], in[13], in[14] * tint.r, in[15] * tint.g,
                                                in[16] * tint.b, in[17] * tint.a};
        mergedVertices_.insert(mergedVertices_.end(), out, out + kPackedVertexFloats);
    }
    const std::size_t size = static_cast<std::size_t>(mesh.indexSize);
    for (std::uint32_t i = 0; i < part.range.count; ++i) mergedIndices_.push_back(base + ReadIndex(mesh, part.range.byteOffset + i * size));
}

// Sorts by distance, assigns each part to a run, then sorts again so that each run is contiguous.
// If the parts A, B, A get runs 0, 1, 0, they end as A, A, B in two batches.
void MeshPass::GroupTransparent() {
    transparentBatches_.clear();
    // Far to near; the order breaks ties, as std::stable_sort would allocate.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Part& a, const Part& b) { return a.distance > b.distance || (a.distance == b.distance && a.order < b.order); });
    if (batching) {
        merge_.Clear();
        runFirst_.clear();
        for (std::uint32_t i = 0; i < transparent_.size(); ++i) {
            Part& p = transparent_[i];
            // From here `order` is the far-to-near rank instead of the collection order, so the
            // second sort keeps each run far to near.
            p.order = i;
            // Room for the GPU's rounding: about a pixel of a 1000-pixel view.
            p.run = merge_.Place(p.rect.Grown(2e-3f), [&](std::uint32_t run) { return SameDraw(transparent_[runFirst_[run]], p); });
            // A run number equal to the list's size is a new run. Its first part stands for all of
            // it, since later members are matched against that part. These indices refer to the
            // order before the sort below.
            if (p.run == runFirst_.size()) runFirst_.push_back(i);
        }
        std::sort(transparent_.begin(), transparent_.end(),
                  [](const Part& a, const Part& b) { return a.run < b.run || (a.run == b.run && a.order < b.order); });
    }
    for (std::uint32_t i = 0; i < transparent_.size(); ++i) {
        // A batch already exists only when i is at least 1, so reading the part before is within
        // range.
        if (batching && !transparentBatches_.empty() && transparent_[i - 1].run == transparent_[i].run) {
            ++transparentBatches_.back().end;
        } else {
            transparentBatches_.push_back({i, i + 1, transparent_[i].order, 0});
        }
    }
}

// Writes the instances in batch order, opaque first, and records where each batch begins. Batches
// of 3 and 2 copies start at instances 0 and 3, a merged batch takes one instance, and an absorbed
// one takes none.
void MeshPass::Upload() {
    instances_.clear();
    const auto append = [&](const std::vector<Part>& parts, std::vector<Batch>& batches) {
        for (Batch& b : batches) {
            b.firstInstance = static_cast<std::uint32_t>(instances_.size());
            if (b.merged) {
                // Placed and tinted already.
                instances_.push_back(MeshInstance::Of(Matrix4x4(1.0f), Color(1, 1, 1, 1), parts[b.begin].material->emission));
                continue;
            }
            if (b.absorbed) continue;
            for (std::uint32_t i = b.begin; i < b.end; ++i) {
                const Material& m = *parts[i].material;
                instances_.push_back(MeshInstance::Of(parts[i].model, m.color, m.emission));
            }
        }
    };
    append(opaque_, opaqueBatches_);
    append(transparent_, transparentBatches_);
    if (!instances_.empty()) Stream(GL_ARRAY_BUFFER, instanceBuffer_, instances_.data(), instances_.size() * sizeof(MeshInstance));
    if (!mergedIndices_.empty()) {
        // The element buffer binding belongs to the vertex array, so this one is bound first;
        // otherwise Stream would change whichever array was bound.
        glBindVertexArray(mergedVao_);
        Stream(GL_ARRAY_BUFFER, mergedVbo_, mergedVertices_.data(), mergedVertices_.size() * sizeof(float));
        Stream(GL_ELEMENT_ARRAY_BUFFER, mergedIbo_, mergedIndices_.data(), mergedIndices_.size() * sizeof(std::uint32_t));
        glBindVertexArray(0);
    }
}

void MeshPass::DrawOpaque(GpuAssets& assets, const SurfaceProgram& program, RenderStats& stats) {
    // One call serves the whole list, because Collect puts only opaque materials in it.
    ApplyBlend(BlendMode::Opaque);
    DrawBatches(opaque_, opaqueBatches_, assets, program, stats, false);
}

void MeshPass::DrawTransparent(GpuAssets& assets, const SurfaceProgram& program, RenderStats& stats) {
    DrawBatches(transparent_, transparentBatches_, assets, program, stats, true);
    // The batches may have left another blend mode set, so the opaque state is restored for
    // whatever draws next.
    ApplyBlend(BlendMode::Opaque);
}

// State comes from the first part of a batch, which stands for the others by SameDraw or, in a
// merged batch, by the group test. Colour and emission are read from the instance buffer instead.
void MeshPass::DrawBatches(const std::vector<Part>& parts, const std::vector<Batch>& batches, GpuAssets& assets,
                           const SurfaceProgram& program, RenderStats& stats, bool blend) {
    for (const Batch& b : batches) {
        if (b.absorbed) continue;
        const Part& part = parts[b.begin];
        const Material& m = *part.material;
        if (blend) ApplyBlend(m.blend);
        glUniform4f(program.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform3f(program.material, m.shading == ShadingMode::Lit ? 1.0f : 0.0f, Clamp01(m.wrap), Clamp01(m.rim));
        glUniform1f(program.fogOn, m.fog ? 1.0f : 0.0f);
        glUniform1f(program.depthFade, m.depthFade);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, assets.TextureFor(m.mainTexture.get(), m.mainTexture));
        if (m.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        GlApi::SetWireframe(m.wireframe);
        // Clockwise triangles face front here; a mirrored part reverses them, so culling would
        // otherwise remove the visible side.
        glFrontFace(part.mirrored ? GL_CCW : GL_CW);
        if (b.merged) {
            glBindVertexArray(mergedVao_);
            PointMeshInstances(instanceBuffer_, b.firstInstance);
            // Indices in the merged buffer are 32-bit, hence the offset of 4 bytes each. The
            // single instance supplies an identity placement, white and the group's emission.
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) * 4u), 1);
            stats.triangles += b.indexCount / 3;
        } else {
            glBindVertexArray(part.vao);
            PointMeshInstances(instanceBuffer_, b.firstInstance);
            const GLsizei count = static_cast<GLsizei>(b.end - b.begin);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.range.count), part.indexType,
                                    reinterpret_cast<const void*>(part.range.byteOffset), count);
            // A range of 36 indices drawn in 5 copies counts as 60 triangles.
            stats.triangles += static_cast<std::size_t>(part.range.count / 3) * static_cast<std::size_t>(count);
        }
        ++stats.drawCalls;
        // Wireframe is switched off again so that it does not carry over into later drawing.
        if (m.wireframe) GlApi::SetWireframe(false);
    }
    glBindVertexArray(0);
}

}  // namespace Engine
