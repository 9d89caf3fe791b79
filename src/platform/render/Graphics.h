#pragma once
// What the app opens for drawing: a window with the GL renderer, the offscreen equivalent, or for
// headless runs the null renderer and no window at all. The renderer becomes Renderer::Current().
//
// Wiring into the frame loop:
//     auto graphics = Graphics::Open(options.headless, windowOptions);   // print Error() and exit 1 on failure
//     runtime.SetRenderHook(&graphics.Value()->GetRenderer());           // the runtime skips it when headless
//     if (auto* events = graphics.Value()->WindowInput()) input.SetSource(events);  // unless input is scripted
//     ... after the last frame: graphics.Value()->GetRenderer().WriteScreenshot(path)
#include <filesystem>
#include <memory>

#include "platform/engine/ContentResult.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlInputSource.h"
#include "platform/render/Window.h"

namespace Engine {

class Graphics {
public:
    /// Headless: no window, NullRenderer, Screen sized from `options`. Otherwise opens the window
    /// (offscreen when asked or when SDL_VIDEODRIVER=offscreen) and a GlRenderer; fails with
    /// NoDisplayMessage() when there is no display, or with the GL problem. `cacheDirectory`: where
    /// compiled programs and baked font atlases are kept between runs; empty: nothing is kept.
    static Result<std::unique_ptr<Graphics>> Open(bool headless, const WindowOptions& options = {},
                                                  const std::filesystem::path& cacheDirectory = {});
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Renderer& GetRenderer() { return *renderer_; }
    /// The window, or null when headless.
    Window* GetWindow() { return window_.get(); }
    bool Headless() const { return !window_; }
    /// The window's events as an input source (mouse, touch, keys, close), or null when headless.
    SdlInputSource* WindowInput() { return input_.get(); }

private:
    Graphics() = default;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SdlInputSource> input_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace Engine
