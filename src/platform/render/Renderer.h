#pragma once
// The render hook of the frame loop: draws what the live cameras see, then the 2D overlay.
// GlRenderer draws with OpenGL; NullRenderer stands in for headless runs, where components exist
// and work but nothing is drawn.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ContentResult.h"
#include "platform/engine/FrameHooks.h"
#include "platform/render/DrawList2D.h"

namespace Engine {

/// Counts of the last frame (for benchmarks and the debug panel).
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    std::size_t triangles = 0;
    int meshUploads = 0;
};

class Renderer : public RenderHook {
public:
    ~Renderer() override;

    /// The frame loop's render step: RenderFrame().
    void Render() override { RenderFrame(); }

    /// Draws one frame: every live camera in depth order (opaque, transparent, then pictures,
    /// labels and particles), then the overlay; shows it when there is a window. The overlay
    /// is emptied afterwards.
    virtual void RenderFrame() = 0;
    /// Writes the last frame drawn as a PNG file (top row first).
    virtual Result<void> WriteScreenshot(const std::string& path) = 0;
    /// True for the stand-in that draws nothing.
    virtual bool IsNull() const = 0;

    /// The 2D list drawn over this frame's 3D image; fill it before RenderFrame.
    DrawList2D& Overlay() { return overlay_; }
    /// Adds a function that fills the overlay right before it is drawn, every frame; returns its id.
    int AddOverlayPainter(std::function<void(DrawList2D&)> painter);
    void RemoveOverlayPainter(int id);

    const RenderStats& Stats() const { return stats_; }

    /// The renderer of the running engine (set by whoever creates it), or null.
    static Renderer* Current();
    static void SetCurrent(Renderer* renderer);

protected:
    /// Runs the painters into the overlay.
    void PaintOverlay();

    DrawList2D overlay_;
    RenderStats stats_;

private:
    struct Painter {
        int id;
        std::function<void(DrawList2D&)> paint;
    };
    std::vector<Painter> painters_;
    int nextPainter_ = 1;
};

/// Draws nothing. Overlay painters still run each frame (so UI code paths are the same), and
/// screenshots fail with a clear message.
class NullRenderer final : public Renderer {
public:
    void RenderFrame() override;
    Result<void> WriteScreenshot(const std::string& path) override;
    bool IsNull() const override { return true; }
};

}  // namespace Engine
