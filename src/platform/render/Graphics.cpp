/*
 * Builds the renderer, with a window and input unless headless, and makes it current as the last
 * step of Open. The destructor undoes this in reverse dependency order.
 */
#include "platform/render/Graphics.h"

#include "platform/render/Font.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Screen.h"

namespace Engine {

Result<std::unique_ptr<Graphics>> Graphics::Open(bool headless, const WindowOptions& options,
                                                 const std::filesystem::path& cacheDirectory) {
    std::unique_ptr<Graphics> g(new Graphics());
    // Headless runs lay text out too.
    Font::SetCacheDirectory(cacheDirectory);
    if (headless) {
        Screen::SetSize(options.width, options.height);
        g->renderer_ = std::make_unique<NullRenderer>();
    } else {
        Result<std::unique_ptr<Window>> w = Window::Open(options);
        // The unfinished object is destroyed on this return, while Renderer::Current() still has
        // its earlier value.
        if (!w) return Failure{w.Error()};
        g->window_ = std::move(w.Value());
        g->renderer_ = std::make_unique<GlRenderer>(*g->window_, cacheDirectory);
        g->input_ = std::make_unique<SdlInputSource>(*g->window_);
    }
    Renderer::SetCurrent(g->renderer_.get());
    return g;
}

Graphics::~Graphics() {
    // Another Graphics may have become current since, and its renderer must stay in place.
    if (Renderer::Current() == renderer_.get()) Renderer::SetCurrent(nullptr);
    // The renderer's GL objects go while the context still exists.
    input_.reset();
    renderer_.reset();
    window_.reset();
}

}  // namespace Engine
