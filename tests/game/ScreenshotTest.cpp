// Frames of the first level drawn offscreen, menu and run: written as PNG files and checked to be
// pictures, not blank frames. Skipped where no GL context can be made.
#include "OffscreenGameFixture.h"

#include <set>

#include <stb_image.h>

#include "core/Helper.h"

namespace {

using namespace Pellwick;

class Screenshots : public CoreTest::OffscreenGameFixture {
protected:
    /// Writes the last frame and checks it is a picture: many colours, not a cleared screen.
    void Shoot(const std::string& name) {
        const std::string path = (outDir / (name + ".png")).string();
        auto written = graphics->GetRenderer().WriteScreenshot(path);
        ASSERT_TRUE(written.Ok()) << written.Error();
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr) << path;
        std::set<std::uint32_t> colours;
        for (int i = 0; i < w * h; i += 7) {
            const unsigned char* p = pixels + 3 * i;
            colours.insert((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
        stbi_image_free(pixels);
        EXPECT_GT(colours.size(), 200u) << name << ": " << path << " looks blank";
    }
    std::filesystem::path outDir = std::filesystem::temp_directory_path() / "pellwick-shots";
};

TEST_F(Screenshots, MenuAndRunOfTheFirstLevel) {
    std::filesystem::create_directories(outDir);
    Open(StaticData::Asset()->Scenes.front());
    Tick(3);
    Shoot("menu");
    Helper::ChangeState(World(), State::Playing);
    World().Get<UpdateAmount>(PlayerEntity()).value = 24;
    Tick(90);
    Shoot("run");
    Helper::ChangeState(World(), State::Win);
    Tick(70);
    Shoot("win");
}

TEST_F(Screenshots, LoseScreen) {
    std::filesystem::create_directories(outDir);
    Open(StaticData::Asset()->Scenes.front());
    Tick(3);
    Helper::ChangeState(World(), State::Playing);
    Tick(30);
    World().Get<UpdateAmount>(PlayerEntity()).value = -5;
    Tick(80);
    Shoot("lose");
}

}  // namespace
