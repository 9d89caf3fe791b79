/*
 * Renders a small scene offscreen and judges it by the colours of chosen pixels, read either from
 * a PNG on disk or straight from the last frame. The fixture opens the GL context, and each test
 * then builds the scene, adds what it needs, renders, and only after that reads pixels. Both ways
 * of reading give four bytes per pixel with the top row first, so low y is sky and high y is
 * floor. Colours are checked against loose bounds, not exact values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <stb_image.h>

#include "OffscreenFixture.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/Screen.h"
#include "platform/render/TextLabel3D.h"

using namespace Engine;

namespace {

// Channels are int because a stream would print unsigned char values as characters, not numbers.
struct Rgb {
    int r, g, b;
};

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // Asks stb_image for four channels whatever the file holds, so pixels gets width * height * 4
    // bytes and At can step by 4. The file's own channel count lands in n and is not used.
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
        if (!data) return false;
        // The vector takes a copy, so the decoder's buffer can be freed at once.
        pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
        stbi_image_free(data);
        return true;
    }
    /// (x, y) in image order: y = 0 is the top row of the file.
    Rgb At(int x, int y) const {
        // Rows are packed without padding: in a 180-wide image (90, 160) starts at byte (160 * 180
        // + 90) * 4 = 115560. The caller must keep x and y inside the image.
        const unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

MaterialPtr Lit(Color c) {
    auto m = std::make_shared<Material>("test");
    m->color = c;
    return m;
}

GameObject& AddMesh(Scene& scene, const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position) {
    GameObject& go = scene.CreateGameObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    go.AddComponent<MeshRenderer>().sharedMaterials = {std::move(material)};
    return go;
}

struct ScreenshotFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the manager and its scene go before gl.
    RenderTest::Offscreen gl;
    SceneManager manager;
    Scene& scene = manager.CreateScene("shot");

    void SetUp() override {
        // The pixel coordinates in the tests count on this 180 x 320 size. A skip here also keeps
        // the test body from running, so gl.renderer is not used without a context.
        if (!gl.Open(180, 320)) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << gl.error;
    }
    // Screen's size is static and outlives the fixture, so it is put back for whatever runs next
    // in the process.
    void TearDown() override { Screen::SetSize(540, 960); }

    // Sky above, a floor below, a red cube straight ahead of the camera.
    void BuildScene() {
        GameObject& camObject = scene.CreateGameObject("camera");
        // The camera is level with the cube's centre, which puts the cube in the middle of the
        // picture and the horizon behind it.
        camObject.GetTransform().SetPosition({0, 1, -5});
        camObject.AddComponent<Camera>().fieldOfView = 60;
        AddMesh(scene, "floor", CreatePlaneMesh(60, 60, 4), Lit({0.35f, 0.8f, 0.3f, 1}), {0, 0, 0});
        AddMesh(scene, "cube", CreateBoxMesh(Vector3(1)), Lit({0.9f, 0.08f, 0.08f, 1}), {0, 1, 0});
    }
};

TEST_F(ScreenshotFixture, SkyCubeAndFloorLandWhereTheCameraPutsThem) {
    BuildScene();
    gl.renderer->RenderFrame();
    const std::string path = ::testing::TempDir() + "pellwick_render_scene.png";
    const auto written = gl.renderer->WriteScreenshot(path);
    ASSERT_TRUE(written.Ok()) << written.Error();

    Png png;
    ASSERT_TRUE(png.Load(path)) << path;
    ASSERT_EQ(png.width, 180);
    ASSERT_EQ(png.height, 320);

    const Rgb sky = png.At(90, 4);
    EXPECT_GT(sky.b, 200) << "sky at the top: " << sky;
    EXPECT_GT(sky.b, sky.r + 40) << "sky at the top: " << sky;

    const Rgb cube = png.At(90, 160);
    EXPECT_GT(cube.r, 150) << "red cube in the centre: " << cube;
    EXPECT_LT(cube.g, 90) << "red cube in the centre: " << cube;
    EXPECT_LT(cube.b, 90) << "red cube in the centre: " << cube;

    // Row 315 looks almost 30 degrees down from a height of 1, so it meets the floor about 1.8
    // units ahead, well before the cube.
    const Rgb floor = png.At(90, 315);
    EXPECT_GT(floor.g, floor.r + 30) << "floor at the bottom: " << floor;
    EXPECT_GT(floor.g, floor.b + 30) << "floor at the bottom: " << floor;

    // The cube covers about +-31 px around the centre at this distance (fov 60, 320 px high): just
    // outside it the floor or the sky shows, so the cube is not filling the frame.
    const Rgb beside = png.At(90 + 40, 160);
    // The cube's near face is 4.5 units away, so its half width is 0.5 / (4.5 * tan 30°) * 160,
    // about 31 px; a sample 40 px from the centre is past its edge.
    EXPECT_FALSE(beside.r > 150 && beside.g < 90) << "beside the cube: " << beside;
}

TEST_F(ScreenshotFixture, OverlayIsDrawnOverTheSceneInBottomLeftPixels) {
    BuildScene();
    // 20 x 10 pixels at the bottom-left corner of the screen, magenta.
    gl.renderer->Overlay().AddRect({0, 0, 20, 10}, {1, 0, 1, 1});
    gl.renderer->RenderFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gl.renderer->ReadLastFrame(rgba, w, h));
    const auto at = [&](int x, int y) { return Rgb{rgba[(y * w + x) * 4], rgba[(y * w + x) * 4 + 1], rgba[(y * w + x) * 4 + 2]}; };
    // With h = 320 the rectangle fills rows 310 to 319: row 317 is inside it, and row 300, sampled
    // below, is above it.
    const Rgb corner = at(5, h - 3);  // image order: the bottom row is h - 1
    EXPECT_GT(corner.r, 240);
    EXPECT_LT(corner.g, 15);
    EXPECT_GT(corner.b, 240);
    const Rgb above = at(5, h - 20);
    EXPECT_FALSE(above.r > 240 && above.g < 15 && above.b > 240) << "overlay taller than asked: " << above;
    // The overlay is emptied once drawn.
    EXPECT_TRUE(gl.renderer->Overlay().Empty());
}

TEST_F(ScreenshotFixture, LabelTextShowsInFrontOfTheCube) {
    BuildScene();
    GameObject& label = scene.CreateGameObject("label");
    // The cube's near face is at z = -0.5, so the label floats 0.1 in front of it on the camera's
    // side.
    label.GetTransform().SetPosition({0, 1, -0.6f});
    TextLabel3D& text = label.AddComponent<TextLabel3D>();
    text.text = "WWW";
    text.fontSize = 0.6f;
    text.color = {1, 1, 1, 1};
    if (!text.GetFont()) GTEST_SKIP() << "DejaVu fonts are not installed (fonts-dejavu-core)";
    gl.renderer->RenderFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gl.renderer->ReadLastFrame(rgba, w, h));
    // White glyph pixels over the red cube around the centre.
    int white = 0;
    // This 30 x 20 block lies wholly within the cube's outline, so without the label its pixels
    // are red and not white.
    for (int y = 150; y < 170; ++y) {
        for (int x = 75; x < 105; ++x) {
            const std::uint8_t* p = &rgba[(y * w + x) * 4];
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    }
    EXPECT_GT(white, 20);
    // The same block is counted again with the label off, which shows that the white came from the
    // text.
    text.SetEnabled(false);
    gl.renderer->RenderFrame();
    ASSERT_TRUE(gl.renderer->ReadLastFrame(rgba, w, h));
    white = 0;
    for (int y = 150; y < 170; ++y) {
        for (int x = 75; x < 105; ++x) {
            const std::uint8_t* p = &rgba[(y * w + x) * 4];
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    }
    EXPECT_EQ(white, 0) << "a disabled label is not drawn";
}

}  // namespace
