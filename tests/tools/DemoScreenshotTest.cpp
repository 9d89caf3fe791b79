// The demo drawn offscreen around a scripted cut: the red crate in front of the player, whole,
// then in two halves pushed apart with the floor showing between them. Skipped where no GL
// context can be made.
#include <stb_image.h>

#include "DemoFixture.h"
#include "platform/render/Graphics.h"

namespace ToolsTest {
namespace {

class DemoPictures : public DemoScene {
protected:
    void SetUp() override {
        Engine::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        auto opened = Engine::Graphics::Open(false, options);
        if (!opened) GTEST_SKIP() << opened.Error();
        window = std::move(opened.Value());
        graphics = window.get();
        DemoScene::SetUp();
    }
    void TearDown() override {
        if (!window) return;
        DemoScene::TearDown();
        window.reset();
    }

    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        /// The pixel `dx` right of the centre and `dy` above it.
        const unsigned char* At(int dx, int dy) const {
            const int x = width / 2 + dx, y = height / 2 - dy;
            return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
        }
        bool RedAt(int dx, int dy) const {
            const unsigned char* p = At(dx, dy);
            return p[0] > 150 && p[1] < 130 && p[2] < 130;
        }
    };
    Picture Shoot(const std::string& name) {
        std::filesystem::create_directories(outDir);
        const std::string path = (outDir / (name + ".png")).string();
        auto written = window->GetRenderer().WriteScreenshot(path);
        EXPECT_TRUE(written.Ok()) << written.Error();
        Picture picture;
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
        EXPECT_NE(pixels, nullptr) << path;
        if (pixels) {
            picture.rgb.assign(pixels, pixels + 3 * picture.width * picture.height);
            stbi_image_free(pixels);
        }
        return picture;
    }

    std::unique_ptr<Engine::Graphics> window;
    std::filesystem::path outDir = std::filesystem::temp_directory_path() / "pellwick-shots";
};

TEST_F(DemoPictures, AVerticalCutOfTheCrateShowsItsTwoHalvesApart) {
    // Down at the crate, the plane turned upright (Z for 0.75 s at 120 degrees a second).
    Play("0 look 0 -50\n0 key down Z\n0.75 key up Z\n");
    Tick(50);
    const Picture whole = Shoot("demo-before-cut");
    ASSERT_GT(whole.width, 200);
    // Beside the plane's line (which runs through the centre) and either side: all crate.
    for (const int dx : {-80, -12, 12, 80}) EXPECT_TRUE(whole.RedAt(dx, 0)) << "whole crate at " << dx;

    Play("0 button down left\n0.05 button up left\n");
    Tick(90);
    ASSERT_EQ(Named("CrateRed").size(), 2u);
    const Picture cut = Shoot("demo-after-cut");
    // The halves moved apart: the middle of the row shows what is behind, each side a half.
    const std::string where = (outDir / "demo-after-cut.png").string();
    for (const int dx : {-30, -12, 12, 30}) EXPECT_FALSE(cut.RedAt(dx, 0)) << "a gap at " << dx << ": " << where;
    const auto redBetween = [&](int from, int to) {
        for (int dx = from; dx <= to; ++dx) {
            if (cut.RedAt(dx, 0)) return true;
        }
        return false;
    };
    EXPECT_TRUE(redBetween(-cut.width / 2 + 2, -31)) << "the left half: " << where;
    EXPECT_TRUE(redBetween(31, cut.width / 2 - 2)) << "the right half: " << where;
}

}  // namespace
}  // namespace ToolsTest
