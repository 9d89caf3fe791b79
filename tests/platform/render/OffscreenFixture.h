#pragma once
// An offscreen GL context and renderer for tests that draw; tests skip (saying why) only when no
// GL context can be made on the machine at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/render/Window.h"

namespace RenderTest {

/// A bare GL context (a tiny offscreen window) for tests of the GL pieces below the renderer.
inline Engine::Result<std::unique_ptr<Engine::Window>> OpenContext() {
    Engine::WindowOptions o;
    o.offscreen = true;
    o.width = o.height = 8;
    o.msaaSamples = 0;
    return Engine::Window::Open(o);
}

struct Offscreen {
    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::GlRenderer> renderer;
    std::string error;

    bool Open(int width, int height, int msaa = 0) {
        Engine::WindowOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
        o.msaaSamples = msaa;
        auto w = Engine::Window::Open(o);
        if (!w) {
            error = w.Error();
            return false;
        }
        window = std::move(w.Value());
        renderer = std::make_unique<Engine::GlRenderer>(*window);
        return true;
    }
    ~Offscreen() {
        renderer.reset();
        window.reset();
    }
};

}  // namespace RenderTest
