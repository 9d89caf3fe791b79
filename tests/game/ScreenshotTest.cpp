// Frames of the first level drawn offscreen (menu, run, win, lose): written as PNG files and
// checked to be pictures, not blank frames; the win and lose frames are checked to show their
// screen, by the colour of its panels where their rect transforms place them. Skipped where no
// GL context can be made.
#include "OffscreenGameFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <stb_image.h>

#include "core/Helper.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace Pellwick;

class Screenshots : public CoreTest::OffscreenGameFixture {
protected:
    /// A frame read back from its PNG: rows from the top, three bytes a pixel.
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        /// The colour at `screen` (pixels, bottom left origin, as rect transforms place things).
        Engine::Color At(Engine::Vector2 screen) const {
            const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
            const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
            const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
        }
    };

    /// Writes the last frame and checks it is a picture: many colours, not a cleared screen.
    Picture Shoot(const std::string& name) {
        Picture picture;
        const std::string path = (outDir / (name + ".png")).string();
        auto written = window->GetRenderer().WriteScreenshot(path);
        EXPECT_TRUE(written.Ok()) << written.Error();
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
        EXPECT_NE(pixels, nullptr) << path;
        if (!pixels) return picture;
        picture.rgb.assign(pixels, pixels + 3 * picture.width * picture.height);
        stbi_image_free(pixels);
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < picture.rgb.size(); i += 21) {
            colours.insert((std::uint32_t(picture.rgb[i]) << 16) | (std::uint32_t(picture.rgb[i + 1]) << 8) | picture.rgb[i + 2]);
        }
        EXPECT_GT(colours.size(), 200u) << name << ": " << path << " looks blank";
        return picture;
    }

    /// Whether `picture` shows the plain panel named `path` below `screen` in its own colour,
    /// sampled on its middle line at `across` of its width (clear of its label).
    ::testing::AssertionResult ShowsPanel(const Picture& picture, const Screen& screen, const std::string& path,
                                          float across) {
        const Engine::Transform* found = screen.GetTransform().Find(path);
        if (!found) return ::testing::AssertionFailure() << "no " << path;
        const auto* image = found->GetGameObject().GetComponent<Engine::Ui::Image>();
        const auto* rect = found->GetGameObject().GetComponent<Engine::Ui::RectTransform>();
        if (!image || !rect) return ::testing::AssertionFailure() << path << " is no plain panel";
        const Engine::Rect onScreen = rect->ScreenRect();
        const Engine::Vector2 at{onScreen.x + onScreen.width * across, onScreen.y + onScreen.height * 0.5f};
        const Engine::Color shown = picture.At(at);
        const Engine::Color& want = image->color;
        const float off = std::max({std::fabs(shown.r - want.r), std::fabs(shown.g - want.g), std::fabs(shown.b - want.b)});
        ::testing::AssertionResult result = off < 0.06f ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
        return result << path << " at (" << at.x << ", " << at.y << "): shows " << shown.r << " " << shown.g << " " << shown.b
                      << ", its colour is " << want.r << " " << want.g << " " << want.b;
    }

    // A directory of this test's own: the frames are read back, and other checkouts' test runs
    // write frames of the same names.
    CoreTest::TempDirectory shots{"shots"};
    const std::filesystem::path& outDir = shots.Path();
};

TEST_F(Screenshots, MenuAndRunOfTheFirstLevel) {
    Open(StaticData::Asset()->Scenes.front());
    Tick(3);
    Shoot("menu");
    Helper::ChangeState(World(), State::Playing);
    World().Get<UpdateAmount>(PlayerEntity()).value = 24;
    Tick(90);
    Shoot("run");
    Helper::ChangeState(World(), State::Win);
    Tick(70);
    const Picture win = Shoot("win");
    ASSERT_TRUE(Ui().WinScreen && Ui().LoseScreen);
    EXPECT_TRUE(ShowsPanel(win, *Ui().WinScreen, "AwardCard", 0.1f));
    EXPECT_FALSE(ShowsPanel(win, *Ui().LoseScreen, "SubtitlePill", 0.06f));
}

TEST_F(Screenshots, LoseScreen) {
    Open(StaticData::Asset()->Scenes.front());
    Tick(3);
    Helper::ChangeState(World(), State::Playing);
    Tick(30);
    World().Get<UpdateAmount>(PlayerEntity()).value = -5;
    Tick(80);
    const Picture lose = Shoot("lose");
    ASSERT_TRUE(Ui().WinScreen && Ui().LoseScreen);
    EXPECT_TRUE(ShowsPanel(lose, *Ui().LoseScreen, "SubtitlePill", 0.06f));
    EXPECT_TRUE(ShowsPanel(lose, *Ui().LoseScreen, "NextLevel", 0.9f));
    EXPECT_FALSE(ShowsPanel(lose, *Ui().WinScreen, "AwardCard", 0.1f));
}

}  // namespace
