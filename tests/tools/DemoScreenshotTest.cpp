// The demo drawn offscreen around a scripted cut: the red crate in front of the player, whole,
// then in two halves pushed apart with the floor showing between them. Skipped where no GL
// context can be made.
#include <stb_image.h>

#include "../game/OffscreenGameFixture.h"
#include "DemoFixture.h"

namespace ToolsTest {
namespace {

class DemoPictures : public DemoSceneOn<CoreTest::OffscreenGameFixture> {
protected:
    /// A frame read back from its PNG: RGB, top row first.
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
    };
    /// Writes the last frame to outDir/`name`.png (kept for a look) and reads it back.
    Picture Shoot(const std::string& name) {
        std::filesystem::create_directories(outDir);
        const std::string path = PathOf(name).string();
        auto written = window->GetRenderer().WriteScreenshot(path);
        EXPECT_TRUE(written.Ok()) << written.Error();
        Picture picture;
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
        EXPECT_NE(pixels, nullptr) << path;
        if (pixels) {
            picture.rgb.assign(pixels, pixels + 3 * static_cast<std::size_t>(picture.width) * picture.height);
            stbi_image_free(pixels);
        }
        return picture;
    }
    std::filesystem::path PathOf(const std::string& name) const { return outDir / (name + ".png"); }
    /// The pixel `dx` right of the centre of `picture` and `dy` above it shows the red crate.
    static bool RedAt(const Picture& picture, int dx, int dy) {
        const int x = picture.width / 2 + dx, y = picture.height / 2 - dy;
        const unsigned char* p = picture.rgb.data() + 3 * (static_cast<std::size_t>(y) * picture.width + x);
        return p[0] > 150 && p[1] < 130 && p[2] < 130;
    }

    std::filesystem::path outDir = std::filesystem::temp_directory_path() / "pellwick-shots";
};

TEST_F(DemoPictures, AVerticalCutOfTheCrateShowsItsTwoHalvesApart) {
    // Down at the crate, the plane turned upright (Z for 0.75 s at 120 degrees a second).
    Play("0 look 0 -50\n0 key down Z\n0.75 key up Z\n");
    Tick(50);
    const Picture whole = Shoot("demo-before-cut");
    ASSERT_GT(whole.width, 200);
    // Beside the plane's line (which runs through the centre) and either side: all crate.
    for (const int dx : {-80, -12, 12, 80}) EXPECT_TRUE(RedAt(whole, dx, 0)) << "whole crate at " << dx;

    Play("0 button down left\n0.05 button up left\n");
    Tick(90);
    ASSERT_EQ(Named("CrateRed").size(), 2u);
    const Picture cut = Shoot("demo-after-cut");
    // The halves moved apart: the middle of the row shows what is behind, each side a half.
    const std::string where = PathOf("demo-after-cut").string();
    for (const int dx : {-30, -12, 12, 30}) EXPECT_FALSE(RedAt(cut, dx, 0)) << "a gap at " << dx << ": " << where;
    const auto redBetween = [&](int from, int to) {
        for (int dx = from; dx <= to; ++dx) {
            if (RedAt(cut, dx, 0)) return true;
        }
        return false;
    };
    EXPECT_TRUE(redBetween(-cut.width / 2 + 2, -31)) << "the left half: " << where;
    EXPECT_TRUE(redBetween(31, cut.width / 2 - 2)) << "the right half: " << where;
}

}  // namespace
}  // namespace ToolsTest
