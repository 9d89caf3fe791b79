/*
 * Keeps what all renderers share, the pointer to the current one and the overlay painters, and
 * implements the renderer that draws nothing.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

namespace {
Renderer* gCurrent = nullptr;
}

Renderer::~Renderer() {
    // Clears the pointer only if it still names this renderer, so destroying an old one leaves its
    // replacement current.
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::Current() { return gCurrent; }
void Renderer::SetCurrent(Renderer* renderer) { gCurrent = renderer; }

int Renderer::AddOverlayPainter(std::function<void(DrawList2D&)> painter) {
    painters_.push_back({nextPainter_, std::move(painter)});
    return nextPainter_++;
}

void Renderer::RemoveOverlayPainter(int id) {
    painters_.erase(std::remove_if(painters_.begin(), painters_.end(), [id](const Painter& p) { return p.id == id; }),
                    painters_.end());
}

void Renderer::PaintOverlay() {
    for (std::size_t i = 0; i < painters_.size(); ++i) painters_[i].paint(overlay_);
}

void NullRenderer::RenderFrame() {
    // Painters run before the clear, so their output is dropped and the next frame starts with an
    // empty overlay.
    PaintOverlay();
    stats_ = {};
    stats_.cameras = static_cast<int>(RenderWorld::Get().cameras.size());
    overlay_.Clear();
}

Result<void> NullRenderer::WriteScreenshot(const std::string& path) {
    return Failure{"cannot write " + path + ": nothing is rendered in headless mode"};
}

}  // namespace Engine
