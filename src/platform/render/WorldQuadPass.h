#pragma once
// The world-space pictures, text and particles of one camera (sprites, 3D labels, particle
// bursts), sorted back to front as whole objects, written into one stream of quads and drawn in
// runs of up to kQuadTextureSlots textures, each vertex naming its own. An object joins an earlier
// run when nothing drawn in between overlaps it on screen (OverlapMerge.h), so the picture is the
// same as drawn in order.
#include <cstdint>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GpuAssets.h"
#include "platform/render/OverlapMerge.h"
#include "platform/render/StreamBuffers.h"
#include "platform/render/TextLabel3D.h"

namespace Engine {

class Component;

class WorldQuadPass {
public:
    void Init();
    void Release();

    /// Only objects next to each other in the back-to-front order with the same texture share a
    /// call when false (the reference the merged pictures are compared with).
    bool merging = true;

    /// Writes the quads of what `cam` at `eye` sees through `viewProj`.
    void Build(const Camera& cam, const Vector3& eye, const Matrix4x4& viewProj);
    /// With the view-projection and world uniforms of `program` set for the camera.
    void Draw(GpuAssets& assets, const QuadProgram& program, RenderStats& stats);

private:
    struct Vertex {
        Vector3 position;
        Vector2 uv;
        std::uint32_t color;
        float slot;  // which of the call's textures
    };
    struct Run {
        const Texture* textures[kQuadTextureSlots];
        TexturePtr keep[kQuadTextureSlots];
        int used;
        std::uint32_t first, count;
        /// The slot holding `texture`, one free for it, or -1.
        int SlotFor(const Texture* texture) const;
    };
    /// The quads of one object: vertices [first, first + count), all with one texture.
    struct Span {
        const Texture* texture;
        TexturePtr keep;
        std::uint32_t first, count;
        std::uint32_t order, run;
    };
    struct Item {
        enum class Kind { Sprite, Label, Particles } kind;
        Component* component;
        float distance;
        std::uint32_t order;
    };

    void Push(const Texture* tex, const TexturePtr& keep, const Vector3 corners[4], const Vector2& uvMin, const Vector2& uvMax,
              std::uint32_t color);
    void WriteItem(const Item& item, const Quaternion& camRot);
    /// Puts the spans into runs and writes the indices run by run.
    void Order(const Matrix4x4& viewProj);

    StreamBuffers buffers_;
    TexturePtr softDot_;
    std::vector<Item> items_;
    std::size_t writing_ = 0;  // the item Push writes for
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Span> spans_;
    std::vector<Run> runs_;
    std::vector<Vector3> corners_;
    OverlapMerge merge_;
    std::vector<LabelQuad> labelQuads_;
};

}  // namespace Engine
