// The settings screen and the skin shop drawn offscreen and checked by the colours at known places
// of their layout (canvas units of the 1080 x 1920 reference, scaled to the frame). The shop's
// icons are pictures of the skins: two skins, two different pictures. Skipped where no GL
// context can be made.
#include "game/OffscreenGameFixture.h"

#include <stb_image.h>

#include <cmath>
#include <string>

#include <unistd.h>
#include <set>

#include "menus/SettingsScreen.h"
#include "menus/SkinScreen.h"
#include "platform/render/Graphics.h"

namespace {

using namespace Pellwick;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class ScreenPictures : public CoreTest::OffscreenGameFixture {
protected:
    void SetUp() override {
        OffscreenGameFixture::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(outDir);
    }
    void TearDown() override {
        if (pixels) stbi_image_free(pixels);
        OffscreenGameFixture::TearDown();
    }
    /// Writes the last frame as `name`.png and reads it back.
    void Shoot(const std::string& name) {
        const std::string path = (outDir / (name + ".png")).string();
        auto written = graphics->GetRenderer().WriteScreenshot(path);
        ASSERT_TRUE(written.Ok()) << written.Error();
        if (pixels) stbi_image_free(pixels);
        int channels = 0;
        pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        ASSERT_NE(pixels, nullptr) << path;
    }
    /// The colour at canvas point (x, y), y from the top, of the 1080 x 1920 reference.
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x / 1080.0f * static_cast<float>(width)), 0, width - 1);
        const int py = std::clamp(static_cast<int>(y / 1920.0f * static_cast<float>(height)), 0, height - 1);
        const unsigned char* p = pixels + 3 * (py * width + px);
        return {p[0], p[1], p[2]};
    }
    /// Distinct colours and the mean colour of a canvas rectangle.
    std::pair<std::size_t, Rgb> Region(float x0, float y0, float x1, float y1) const {
        std::set<int> colours;
        long r = 0, g = 0, b = 0, n = 0;
        for (float y = y0; y < y1; y += 4) {
            for (float x = x0; x < x1; x += 4) {
                const Rgb c = At(x, y);
                colours.insert((c.r << 16) | (c.g << 8) | c.b);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        }
        return {colours.size(), Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)}};
    }
    /// Mean colour distance, pixel by pixel, between two equal canvas rectangles at x = `a` and
    /// x = `b` (same y range): 0 for the same picture.
    double Difference(float a, float b, float y0, float w, float h) const {
        long total = 0, n = 0;
        for (float y = y0; y < y0 + h; y += 4) {
            for (float x = 0; x < w; x += 4) {
                total += Distance(At(a + x, y), At(b + x, y));
                ++n;
            }
        }
        return static_cast<double>(total) / static_cast<double>(n);
    }
    void ExpectColour(float x, float y, const Rgb& want, const char* what, int tolerance = 30) const {
        const Rgb got = At(x, y);
        EXPECT_LE(Distance(got, want), tolerance) << what << " at (" << x << ", " << y << "): " << got << ", want " << want;
    }
    void StartLevel() {
        Open("CoreTestLevel");
        Tick(3);
        ASSERT_NE(Player(), nullptr);
    }

    // Kept after the test, to look at; the process id keeps two test runs on one machine apart.
    std::filesystem::path outDir =
        std::filesystem::temp_directory_path() / ("pellwick-screens-" + std::to_string(::getpid()));
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
};

const Rgb kWhite{255, 255, 255};
const Rgb kGreen{0x53, 0xD8, 0x6A};
const Rgb kYellow{0xFF, 0xC6, 0x29};
const Rgb kSwitchOff{178, 182, 194};

TEST_F(ScreenPictures, TheSettingsScreenShowsItsCardSwitchesAndCloseButtonOverTheDimmedLevel) {
    StartLevel();
    Ui().MenuScreen->SettingsButton->Click();
    Tick(40);
    Shoot("settings");
    ExpectColour(540, 880, kWhite, "the card between the rows");
    ExpectColour(728, 790, kGreen, "the sound switch's track, on");
    ExpectColour(860, 790, kWhite, "the sound switch's knob, right when on");
    ExpectColour(728, 970, kGreen, "the vibration switch's track, on");
    ExpectColour(340, 1175, kGreen, "the close button");
    const Rgb dim = At(60, 1700);
    EXPECT_LT(dim.r + dim.g + dim.b, 3 * 140) << "the level behind is dimmed: " << dim;

    Ui().SettingsScreen->SoundButton->OnPointerClick({});
    Tick(2);
    Shoot("settings_sound_off");
    ExpectColour(860, 790, kSwitchOff, "the sound switch's track, off");
    ExpectColour(728, 790, kWhite, "the sound switch's knob, left when off");
    ExpectColour(728, 970, kGreen, "the vibration switch, still on");
}

TEST_F(ScreenPictures, TheShopShowsThePanelOffersMarkerAndAPictureOfEachSkin) {
    // Three skins a row, 300 apart, centred: the first two at x 240 and 540 of the first row (y 960).
    const std::size_t skins = StaticData::Asset()->Characters.size();
    ASSERT_GE(skins, 2u);
    ASSERT_LE(skins, 6u) << "the layout below has room for two rows";
    StartLevel();
    Ui().MenuScreen->SkinButton->Click();
    Tick(60);
    Shoot("shop");
    ExpectColour(540, 1450, kWhite, "the panel between the skins and the offers");
    ExpectColour(130, 1610, kYellow, "the soft-currency offer");
    ExpectColour(950, 1610, kGreen, "the video offer");
    ExpectColour(104, 960, kGreen, "the marker around the skin in use");
    ExpectColour(404, 960, kWhite, "no marker around the next skin");
    // The preview camera shows the runner above the panel.
    EXPECT_GT(Region(380, 150, 700, 600).first, 60u);

    // Every skin received: the icons unveiled, the offers gone.
    for (std::size_t i = 1; i < skins; ++i) Progress::Players().Add(static_cast<std::int32_t>(i));
    Ui().SkinScreen->BackButton->Click();
    Ui().MenuScreen->SkinButton->Click();
    Tick(2);
    Shoot("shop_all_received");
    ExpectColour(130, 1610, kWhite, "no soft-currency offer");
    ExpectColour(950, 1610, kWhite, "no video offer");
    // The icons: each a picture (many colours, not the plain card), and not the same picture.
    EXPECT_GT(Region(160, 870, 320, 1050).first, 40u) << "icon 0 is no picture";
    EXPECT_GT(Region(460, 870, 620, 1050).first, 40u) << "icon 1 is no picture";
    // Button 0 at x 110..370, button 1 at 410..670: their icons' insides, pixel by pixel.
    EXPECT_GT(Difference(150, 450, 870, 180, 180), 8.0) << "the first two skins' icons look alike";
}

}  // namespace
