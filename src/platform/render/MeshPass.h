#pragma once
// The meshes of one camera: opaque surfaces first, then transparent ones far to near. Copies of a
// mesh part whose materials differ at most in colour and emission are drawn by one instanced call:
// opaque ones wherever they are (groups in the order their first copy was met), transparent ones
// where no draw between them in the far-to-near order overlaps them on screen (OverlapMerge.h), so
// that blending gives the same picture. Small meshes (GpuAssets.h) of one look drawn in few copies
// are merged instead: their vertices placed and tinted on the processor into one buffer, one call
// for all of them. Nothing is allocated once the lists and the buffers have grown to the scene.
#include <cstdint>
#include <vector>

#include "platform/render/GlPrograms.h"
#include "platform/render/GpuAssets.h"
#include "platform/render/MeshLayout.h"
#include "platform/render/OverlapMerge.h"
#include "platform/render/ViewFrustum.h"

namespace Engine {

class RendererComponent;

class MeshPass {
public:
    void Init();
    void Release();

    /// One call per mesh part when false (the reference the batched pictures are compared with).
    bool batching = true;

    /// Gathers what the camera at `eye` sees through `viewProj` and uploads the instances.
    void Prepare(GpuAssets& assets, const Matrix4x4& viewProj, const Vector3& eye, std::size_t frame);
    /// With the surface program in use.
    void DrawOpaque(GpuAssets& assets, const SurfaceProgram& program, RenderStats& stats);
    void DrawTransparent(GpuAssets& assets, const SurfaceProgram& program, RenderStats& stats);

private:
    struct Part {
        GLuint vao;
        GLenum indexType;
        PackedMesh::Range range;
        const Material* material;
        Matrix4x4 model;
        bool mirrored;  // a mirroring transform turns the winding around
        float distance;
        std::uint32_t order;  // ties keep the order parts were collected in
        ScreenRect rect;      // transparent parts: what they may cover
        std::uint32_t run;
        const PackedMesh* packed;  // the processor's copy of a small mesh, else null
    };
    /// Parts [begin, end) of a sorted list, drawn as instances [firstInstance, + end - begin).
    struct Batch {
        std::uint32_t begin, end;
        std::uint32_t firstOrder;
        std::uint32_t firstInstance;
        /// Merged: the batch draws indices [firstIndex, + indexCount) of the merged buffer, once,
        /// for its group; absorbed: its parts are in another batch's merged draw.
        std::uint32_t group = kNoGroup;
        bool merged = false, absorbed = false;
        std::uint32_t firstIndex = 0, indexCount = 0;
    };
    static constexpr std::uint32_t kNoGroup = ~0u;
    struct MergeGroup {
        std::uint32_t firstBatch, batches;
    };

    static bool SameDraw(const Part& a, const Part& b);
    void Collect(GLuint vao, GLenum indexType, const std::vector<PackedMesh::Range>& ranges, const RendererComponent& r,
                 const Matrix4x4& model, float distance, const ScreenRect& rect, const PackedMesh* packed);
    void GroupOpaque();
    /// Merges the opaque batches of small meshes that share a look, where two or more do (when batching).
    void MergeSmall();
    void AppendPlaced(const Part& part);
    void GroupTransparent();
    void Upload();
    void DrawBatches(const std::vector<Part>& parts, const std::vector<Batch>& batches, GpuAssets& assets,
                     const SurfaceProgram& program, RenderStats& stats, bool blend);

    ViewFrustum frustum_;
    std::vector<Part> opaque_, transparent_;
    std::vector<Batch> opaqueBatches_, transparentBatches_;
    OverlapMerge merge_;
    std::vector<std::uint32_t> runFirst_;  // per run: its first transparent part
    std::vector<MergeGroup> groups_;
    std::vector<float> mergedVertices_;
    std::vector<std::uint32_t> mergedIndices_;
    GLuint mergedVao_ = 0, mergedVbo_ = 0, mergedIbo_ = 0;
    std::vector<MeshInstance> instances_;
    GLuint instanceBuffer_ = 0;
};

}  // namespace Engine
