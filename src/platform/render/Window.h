#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2), or the same context without any
// window system: SDL's offscreen video driver (EGL on Mesa's software rasteriser), or a
// surfaceless EGL context when SDL has no offscreen driver. Everything is drawn into a frame
// buffer object either way; a window only gets the finished picture.
#include <memory>
#include <string>

#include "platform/engine/ContentResult.h"
#include "platform/engine/Math.h"

struct SDL_Window;

namespace Engine {

struct WindowOptions {
    std::string title = "Pellwick";
    /// Window size in window units (portrait phone by default).
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    /// Ask for a drawable at the display's full pixel density.
    bool highDpi = true;
    /// No window at all: draw offscreen (also chosen by SDL_VIDEODRIVER=offscreen).
    bool offscreen = false;
    /// Multisampling of the frame buffer (0 or 1: none).
    int msaaSamples = 4;
    /// Offscreen only: skip SDL and make the surfaceless EGL context straight away.
    bool surfacelessEgl = false;
};

class Window {
public:
    /// Opens the window (or offscreen surface) and makes its context current. Fails with a
    /// one-line message when there is no display and offscreen was not asked for, or when no GL
    /// 3.3 context can be made.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in window units and in drawable pixels (larger on high-density screens).
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;
    /// True when there is no window on screen.
    bool IsOffscreen() const { return offscreen_; }
    /// How the context was made: "window", "sdl-offscreen" or "egl-surfaceless".
    const std::string& Backend() const { return backend_; }
    const WindowOptions& Options() const { return options_; }
    /// The SDL window (null for the surfaceless context).
    SDL_Window* Handle() const { return window_; }
    /// Shows the frame just drawn to the default frame buffer (nothing offscreen).
    void Present();
    /// Updates Screen (size, pixel scale); the renderer calls it every frame.
    void RefreshScreen() const;
    /// "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." for logs.
    std::string Describe() const;

    /// The surfaceless EGL context's handles (defined in Window.cpp).
    struct Egl;

private:
    Window() = default;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
    std::unique_ptr<Egl> egl_;
    bool offscreen_ = false;
    bool sdlVideo_ = false;
    std::string backend_;
};

/// The message shown when the game is started with a window where there is no display.
const char* NoDisplayMessage();

}  // namespace Engine
