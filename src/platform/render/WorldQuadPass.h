#pragma once
// The world-space pictures, text and particles of one camera (sprites, 3D labels, particle
// bursts), sorted back to front as whole objects, written into one stream of quads and drawn in
// runs that share a texture.
#include <cstdint>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GpuAssets.h"
#include "platform/render/TextLabel3D.h"

namespace Engine {

class Component;

class WorldQuadPass {
public:
    void Init();
    void Release();

    /// Writes the quads of what `cam` at `eye` sees.
    void Build(const Camera& cam, const Vector3& eye);
    /// With the view-projection and world uniforms of `program` set for the camera.
    void Draw(GpuAssets& assets, const QuadProgram& program, RenderStats& stats);

private:
    struct Vertex {
        Vector3 position;
        Vector2 uv;
        std::uint32_t color;
    };
    struct Run {
        const Texture* texture;
        TexturePtr keep;
        std::uint32_t first, count;
    };
    struct Item {
        enum class Kind { Sprite, Label, Particles } kind;
        Component* component;
        float distance;
        std::uint32_t order;
    };

    void Push(const Texture* tex, const TexturePtr& keep, const Vector3 corners[4], const Vector2& uvMin, const Vector2& uvMax,
              std::uint32_t color);

    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    TexturePtr softDot_;
    std::vector<Item> items_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Run> runs_;
    std::vector<LabelQuad> labelQuads_;
};

}  // namespace Engine
