/*
 * Creates the OpenGL context by one of two routes and reports the size of what is drawn to. Open
 * tries SDL first, which gives a visible window or a hidden offscreen one; if SDL is skipped or
 * yields no context and offscreen drawing is acceptable, it turns to EGL without a surface. A
 * window returned by Open holds either sdlContext_ or egl_, not both, and the size methods tell
 * the routes apart by window_ being null. The context is current by the time Open returns, so GL
 * calls can follow at once.
 */
#include "platform/render/Window.h"

#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>

#include "platform/render/GlApi.h"
#include "platform/render/Screen.h"

#ifndef __EMSCRIPTEN__
#include <epoxy/egl.h>
#endif

namespace Engine {

#ifdef __EMSCRIPTEN__
// The browser always has its canvas: no surfaceless fallback.
struct Window::Egl {
    int width = 0, height = 0;
};
#else
struct Window::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    int width = 0, height = 0;
};
#endif

const char* NoDisplayMessage() {
    return "no display to open a window on: run with --headless (no rendering), or with "
           "SDL_VIDEODRIVER=offscreen to render without a window";
}

namespace {

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && SDL_strcasecmp(v, value) == 0;
}

#ifdef __EMSCRIPTEN__
bool OpenSurfacelessEgl(Window::Egl&, std::string& error) {
    error = "the browser has no surfaceless GL";
    return false;
}

// WebGL2, which is OpenGL ES 3.0.
void AskForContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

bool GlVersionUsable() { return true; }
#else
void AskForContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

// epoxy reports major * 10 + minor, so 3.3 reads as 33 and 4.5 as 45. It asks the current context,
// so one must be current before this is called.
bool GlVersionUsable() { return epoxy_gl_version() >= 33; }

// The surfaceless display, initialised once for the process: terminating it unloads the driver,
// which leaks what the driver allocated (as with SDL's GL library).
EGLDisplay SurfacelessDisplay(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is remembered too: later calls skip the work and
        // get the stored message again.
        tried = true;
        PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
        // Passing EGL_NO_DISPLAY queries the client extensions, which can be read before any
        // display exists.
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        }
        EGLint major = 0, minor = 0;
        if (!getPlatformDisplay) {
            failure = "EGL has no surfaceless platform";
        } else if (EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                   d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            failure = "cannot initialise the surfaceless EGL display";
        } else {
            display = d;
        }
    }
    // On success failure is still empty, so this also clears whatever the caller had in error.
    error = failure;
    return display;
}

// A desktop GL 3.3 core context without any surface, straight through EGL (Mesa's surfaceless
// platform). Used when SDL cannot give an offscreen context.
bool OpenSurfacelessEgl(Window::Egl& egl, std::string& error) {
    // The display is stored in egl before the later steps can fail, so the Window destructor can
    // clean up after a partial setup.
    egl.display = SurfacelessDisplay(error);
    if (egl.display == EGL_NO_DISPLAY) return false;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL cannot bind desktop OpenGL";
        return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(egl.display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // When no config matches, the context is made without one. That is enough here because it is
    // made current with no draw or read surface, so there is no surface format to agree with.
    egl.context = eglCreateContext(egl.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (egl.context == EGL_NO_CONTEXT || !eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
        error = "cannot create a surfaceless OpenGL 3.3 context";
        return false;
    }
    return true;
}
#endif

}  // namespace

// Every early return below destroys the half-built window through the unique_ptr, and the
// destructor copes with whichever handles were set by then. Failures are final when a visible
// window was wanted; when offscreen was asked for, a failed SDL start falls through to EGL.
Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    const bool offscreenAsked = options.offscreen || EnvIs("SDL_VIDEODRIVER", "offscreen");
    if (offscreenAsked) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");

    std::string sdlError;
    // Both conditions are needed: surfacelessEgl has no effect unless offscreen was asked for by
    // the option or the environment.
    const bool trySdl = !(offscreenAsked && options.surfacelessEgl);
    if (!trySdl) {
        sdlError = "not tried";
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        w->sdlVideo_ = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool headlessDriver = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        // SDL falls back to its offscreen driver by itself when there is no display; a player
        // asking for a window must hear that there is none instead of getting an invisible game.
        if (headlessDriver && !offscreenAsked) return Failure{NoDisplayMessage()};
        // Taken from the driver SDL really started, not from the request, since the hidden flag,
        // vsync, Present and the fallback below all depend on it.
        w->offscreen_ = headlessDriver;
        // One extra load of the GL library for the life of the process: SDL unloads it with the
        // last GL window, and unloading the driver leaks what it allocated and makes the next
        // window load it all again.
        static const bool glLibraryKept = SDL_GL_LoadLibrary(nullptr) == 0;
        (void)glLibraryKept;

        // The attributes must be set after SDL's video starts and before SDL_CreateWindow, which
        // uses them to pick the window's pixel format; the context version is read when the
        // context is created.
        AskForContext();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (w->offscreen_) flags |= SDL_WINDOW_HIDDEN;
        // Sizes are raised to at least 1, so an option of 0 or less still asks for a valid window.
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(options.width, 1), std::max(options.height, 1), flags);
        if (w->window_) w->sdlContext_ = SDL_GL_CreateContext(w->window_);
        if (w->sdlContext_) {
            SDL_GL_MakeCurrent(w->window_, w->sdlContext_);
            // Swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
            // Offscreen it would do nothing useful, as Present does not swap there.
            if (!w->offscreen_) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
            w->backend_ = w->offscreen_ ? "sdl-offscreen" : "window";
        } else {
            // The message is copied before the window is destroyed, because further SDL calls may
            // overwrite it.
            sdlError = SDL_GetError();
            if (w->window_) SDL_DestroyWindow(w->window_);
            // Cleared so the destructor does not destroy the window twice and Size turns to the
            // EGL dimensions.
            w->window_ = nullptr;
            if (!w->offscreen_) return Failure{"cannot create an OpenGL 3.3 core context: " + sdlError};
        }
    } else {
        sdlError = SDL_GetError();
        if (!offscreenAsked) return Failure{std::string(NoDisplayMessage()) + " (" + sdlError + ")"};
    }

    // Reached without an SDL context only on the offscreen path. Both error texts are joined on
    // failure, so the log shows why each route was refused.
    if (!w->sdlContext_) {
        w->egl_ = std::make_unique<Egl>();
        std::string eglError;
        if (!OpenSurfacelessEgl(*w->egl_, eglError)) {
            return Failure{"cannot render offscreen: SDL: " + (sdlError.empty() ? std::string("no context") : sdlError) +
                           "; EGL: " + eglError};
        }
        // There is no surface to ask for a size later, so the requested one is kept here for Size
        // and DrawableSize.
        w->egl_->width = std::max(options.width, 1);
        w->egl_->height = std::max(options.height, 1);
        w->offscreen_ = true;
        w->backend_ = "egl-surfaceless";
    }
    // Comes after both routes because the version check and Describe need a current context.
    if (!GlVersionUsable()) return Failure{"OpenGL 3.3 is not available: " + w->Describe()};
    w->RefreshScreen();
    return w;
}

Window::~Window() {
    if (sdlContext_) SDL_GL_DeleteContext(sdlContext_);
    if (window_) SDL_DestroyWindow(window_);
#ifndef __EMSCRIPTEN__
    if (egl_) {
        if (egl_->display != EGL_NO_DISPLAY) {
            // A context that is still current is only marked for deletion, so it is released
            // first. The display is shared by the whole process and is left initialised.
            eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (egl_->context != EGL_NO_CONTEXT) eglDestroyContext(egl_->display, egl_->context);
        }
    }
#endif
    // SDL's video stays up for the life of the process, for the same reason as the GL library.
}

glm::ivec2 Window::Size() const {
    if (!window_) return egl_ ? glm::ivec2(egl_->width, egl_->height) : glm::ivec2(options_.width, options_.height);
    int x = 0, y = 0;
    SDL_GetWindowSize(window_, &x, &y);
    return {x, y};
}

glm::ivec2 Window::DrawableSize() const {
    if (!window_) return Size();
    int x = 0, y = 0;
    SDL_GL_GetDrawableSize(window_, &x, &y);
    // At least 1 by 1, so code that divides by the drawable size or allocates buffers from it does
    // not meet a zero.
    return {std::max(x, 1), std::max(y, 1)};
}

void Window::Present() {
    if (window_ && !offscreen_) SDL_GL_SwapWindow(window_);
}

void Window::RefreshScreen() const {
    const glm::ivec2 px = DrawableSize(), units = Size();
    // The scale is pixels per window unit by width: 1080 pixels across 540 units gives 2.0. A zero
    // width falls back to 1.0 instead of dividing by zero.
    Screen::SetSize(px.x, px.y, units.x > 0 ? static_cast<float>(px.x) / static_cast<float>(units.x) : 1.0f);
}

std::string Window::Describe() const {
    const auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + ", " + str(GL_RENDERER) + " (" + backend_ + ")";
}

}  // namespace Engine
