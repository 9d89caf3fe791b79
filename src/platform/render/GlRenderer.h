#pragma once
// The OpenGL 3.3 renderer. Frames are drawn into its own frame buffer (multisampled when the
// window asked for it), resolved into a plain one that screenshots read, then copied to the
// window. GPU copies of meshes and textures are cached by object id and version, re-uploaded when
// the version changes and freed once the asset is gone (GpuAssets.h). Each camera draws its
// meshes (MeshPass.h: copies sharing mesh and material in one instanced call), then its
// world-space quads (WorldQuadPass.h); the overlay comes last (OverlayPass.h).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace Engine {

class Window;

class GlRenderer final : public Renderer {
public:
    /// Needs the window's context current on this thread for its whole life. `cacheDirectory`:
    /// where compiled programs are kept between runs (ProgramCache.h); empty: compiled every time.
    explicit GlRenderer(Window& window, std::filesystem::path cacheDirectory = {});
    ~GlRenderer() override;

    void RenderFrame() override;
    Result<void> WriteScreenshot(const std::string& path) override;
    bool IsNull() const override { return false; }

    /// The last frame's pixels: RGBA, top row first, alpha forced to opaque. False before the first frame.
    bool ReadLastFrame(std::vector<std::uint8_t>& rgba, int& width, int& height);
    /// Blocks until the GPU has finished every frame submitted (benchmarks, readbacks).
    void WaitForGpu();
    /// GPU meshes and textures currently held.
    std::size_t CachedMeshCount() const;
    std::size_t CachedTextureCount() const;
    /// Off: every mesh part is drawn by a call of its own, in the order met (the reference that
    /// batched frames are compared with). On by default.
    void SetBatching(bool on);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
