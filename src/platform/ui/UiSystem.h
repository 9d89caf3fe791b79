#pragma once
// Plugs the UI into the frame loop: right after input the current event system routes the
// pointer (Runtime's UI hook), and each rendered frame the live canvases are painted into the
// renderer's overlay. The app keeps one for the life of the runtime:
//
//     UiSystem ui;
//     ui.Install(runtime, renderer);   // renderer may be null (headless: no painting)
#include "platform/engine/FrameHooks.h"
#include "platform/ui/UiPainter.h"

namespace Engine {
class Renderer;
class Runtime;
}  // namespace Engine

namespace Engine::Ui {

class UiSystem final : public UiHook {
public:
    UiSystem() = default;
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Registers as the runtime's UI hook and as an overlay painter of `renderer` (may be null).
    void Install(Runtime& runtime, Renderer* renderer);
    /// Takes both registrations back.
    void Uninstall();

    /// Routes the pointer through EventSystem::Current() (nothing when there is none).
    void RouteInput() override;
    /// Paints the live UI into `list` for the current screen size.
    void Paint(DrawList2D& list);

private:
    UiPainter painter_;
    Runtime* runtime_ = nullptr;
    Renderer* renderer_ = nullptr;
    int painterId_ = 0;
};

}  // namespace Engine::Ui
