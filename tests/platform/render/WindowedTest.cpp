// A real window on a display: runs under the xvfb wrapper test (see CMakeLists.txt); skips where
// there is no display.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/engine/SceneManager.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

using namespace Engine;

// SDL's X11 back end talks to D-Bus, whose library keeps a connection buffer to the end of the
// process; the leak checker of the sanitizer builds is told it is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

TEST(WindowedDisplay, DrawsIntoAWindowAndOntoItsScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the xvfb wrapper test runs this one)";
    WindowOptions o;
    o.width = 90;
    o.height = 160;
    o.vsync = false;
    auto w = Window::Open(o);
    ASSERT_TRUE(w.Ok()) << w.Error();
    Window& window = *w.Value();
    EXPECT_FALSE(window.IsOffscreen());
    EXPECT_EQ(window.Backend(), "window");
    {
        GlRenderer renderer(window);
        SceneManager manager;
        Scene& scene = manager.CreateScene("window");
        GameObject& c = scene.CreateGameObject("camera");
        c.GetTransform().SetPosition({0, 0, -3});
        c.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
        GameObject& q = scene.CreateGameObject("quad");
        q.AddComponent<MeshFilter>().sharedMesh = CreateQuadMesh(1, 1);
        auto red = std::make_shared<Material>("red");
        red->color = {1, 0, 0, 1};
        red->shading = ShadingMode::Unlit;
        q.AddComponent<MeshRenderer>().sharedMaterials = {red};
        renderer.RenderFrame();
        renderer.RenderFrame();

        const glm::ivec2 px = window.DrawableSize();
        EXPECT_EQ(Screen::Width(), px.x);
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(renderer.ReadLastFrame(rgba, width, height));
        const std::uint8_t* centre = &rgba[(static_cast<std::size_t>(height / 2) * width + width / 2) * 4];
        EXPECT_GT(centre[0], 200);
        EXPECT_LT(centre[1], 40);
    }
    w.Value().reset();
    Screen::SetSize(540, 960);
}

}  // namespace
