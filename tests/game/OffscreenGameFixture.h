#pragma once
// The game fixture drawing every frame offscreen, for screenshot tests. Skipped where no GL context
// can be made.
#include "GameFixture.h"
#include "platform/render/Graphics.h"

namespace CoreTest {

class OffscreenGameFixture : public GameFixture {
protected:
    void SetUp() override {
        Engine::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        auto opened = Engine::Graphics::Open(false, options);
        if (!opened) GTEST_SKIP() << opened.Error();
        window = std::move(opened.Value());
        graphics = window.get();
        GameFixture::SetUp();
    }
    void TearDown() override {
        if (!window) return;
        GameFixture::TearDown();
        window.reset();
    }

    std::unique_ptr<Engine::Graphics> window;
};

}  // namespace CoreTest
