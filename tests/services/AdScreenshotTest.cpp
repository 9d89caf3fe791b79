// What the ad network puts on screen, drawn offscreen over the first level and checked by the
// colours at known places: the banner strip with the wrapper's backing beside it, and the
// interstitial with its countdown and, once that has run out, its close control. The pictures go
// to a scratch directory of the test's own. Skipped where no GL context can be made.
#include <stb_image.h>

#include "game/OffscreenGameFixture.h"
#include "services/IronSourceWrapper.h"

namespace {

using Engine::Sdk::AdMediation;

struct Rgb {
    int r, g, b;
};

class AdScreenshots : public CoreTest::OffscreenGameFixture {
protected:
    /// Writes the last frame to `name`.png and reads it back (rows from the top).
    void Shoot(const std::string& name) {
        path = (shots.Path() / (name + ".png")).string();
        auto written = graphics->GetRenderer().WriteScreenshot(path);
        ASSERT_TRUE(written.Ok()) << written.Error();
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        ASSERT_NE(data, nullptr) << path;
        pixels.assign(data, data + 3 * width * height);
        stbi_image_free(data);
    }
    /// The pixel `x` from the left and `y` from the bottom.
    Rgb At(int x, int y) const {
        const unsigned char* p = &pixels[3 * ((height - 1 - y) * width + x)];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    /// Pixels within the box (from the bottom left) that are near white.
    int WhiteIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(At(x, y), {255, 255, 255}, 40) ? 1 : 0;
        return n;
    }
    std::string Describe(int x, int y) const {
        const Rgb c = At(x, y);
        return path + " at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(c.r) + " " +
               std::to_string(c.g) + " " + std::to_string(c.b);
    }

    CoreTest::TempDirectory shots{"adshots"};
    std::string path;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

const Rgb kBanner{45, 108, 223};
const Rgb kBacking{244, 246, 250};
const Rgb kBackdrop{16, 20, 24};
const Rgb kPicture{255, 158, 27};

TEST_F(AdScreenshots, TheBannerSitsInTheMiddleOfItsBackingAtTheBottom) {
    Open("Level01");
    Tick(80);  // the banner loads after a second
    ASSERT_TRUE(AdMediation::Agent().BannerShown());
    Shoot("ad-banner");
    ASSERT_EQ(width, Engine::Screen::Width());
    const int strip = static_cast<int>(50 * Engine::Screen::Dpi() / 160);  // 50 density-independent units
    const int bannerHalf = static_cast<int>(160 * Engine::Screen::Dpi() / 160);
    const int middle = width / 2;
    EXPECT_TRUE(Near(At(middle - bannerHalf + 4, strip / 2), kBanner)) << Describe(middle - bannerHalf + 4, strip / 2);
    EXPECT_TRUE(Near(At(middle + bannerHalf - 4, 3), kBanner)) << Describe(middle + bannerHalf - 4, 3);
    EXPECT_TRUE(Near(At(4, strip / 2), kBacking)) << Describe(4, strip / 2);
    EXPECT_TRUE(Near(At(width - 5, strip - 3), kBacking)) << Describe(width - 5, strip - 3);
    EXPECT_FALSE(Near(At(4, strip + 4), kBacking)) << "the backing is the banner's height: " << Describe(4, strip + 4);
    EXPECT_GT(WhiteIn(middle - bannerHalf, 0, middle + bannerHalf, strip), 20) << "the banner's label";
}

TEST_F(AdScreenshots, TheInterstitialCoversTheGameWithItsCountdownThenItsCloseControl) {
    Engine::Sdk::AdSettings network = AdMediation::Agent().Settings();
    network.interstitialSeconds = 2;  // a short countdown keeps the test quick
    AdMediation::Agent().Configure(network);
    Open("Level01");
    Tick(80);
    auto* ads = Engine::Service<Pellwick::Wrappers::IronSourceWrapper>::Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(AdMediation::Agent().IsInterstitialReady());
    ads->ShowInterstitial();
    Tick(6);
    Shoot("ad-interstitial");
    const float scale = static_cast<float>(width) / 1080.0f;  // the overlay is laid out on 1080 x 1920
    EXPECT_TRUE(Near(At(10, height / 2), kBackdrop)) << Describe(10, height / 2);
    EXPECT_TRUE(Near(At(width / 2, 4), kBackdrop)) << "the banner is covered too: " << Describe(width / 2, 4);
    EXPECT_TRUE(Near(At(width / 2 + static_cast<int>(300 * scale), height / 2 - static_cast<int>(400 * scale)), kPicture))
        << Describe(width / 2 + static_cast<int>(300 * scale), height / 2 - static_cast<int>(400 * scale));
    // The countdown, right-aligned left of the close control's place; no close control yet.
    const int top = height - static_cast<int>(40 * scale);
    const int countdownRight = width - static_cast<int>(190 * scale);
    EXPECT_GT(WhiteIn(countdownRight - static_cast<int>(300 * scale), top - static_cast<int>(110 * scale), countdownRight, top), 40)
        << "no countdown text in " << path;
    const int closeX = width - static_cast<int>(100 * scale) - static_cast<int>(45 * scale);
    const int closeY = height - static_cast<int>(95 * scale);
    EXPECT_TRUE(Near(At(closeX, closeY), kBackdrop)) << "no close control during the countdown: " << Describe(closeX, closeY);

    Tick(2 * 60);
    Shoot("ad-interstitial-close");
    EXPECT_TRUE(Near(At(closeX, closeY), {255, 255, 255}, 30)) << "the close control after the countdown: " << Describe(closeX, closeY);
    EXPECT_LT(WhiteIn(countdownRight - static_cast<int>(300 * scale), top - static_cast<int>(110 * scale),
                      countdownRight - static_cast<int>(40 * scale), top),
              10)
        << "the countdown is gone";
}

TEST_F(AdScreenshots, ARewardedVideoOffersItsCloseControlFromTheStartBesideItsRewardCountdown) {
    Open("Level01");
    Tick(80);
    auto* ads = Engine::Service<Pellwick::Wrappers::IronSourceWrapper>::Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->HasRewarded());
    ads->ShowRewarded("StartBigger").Subscribe([](bool) {});
    Tick(6);
    Shoot("ad-rewarded");
    const float scale = static_cast<float>(width) / 1080.0f;
    EXPECT_TRUE(Near(At(10, height / 2), kBackdrop)) << Describe(10, height / 2);
    const int closeX = width - static_cast<int>(145 * scale);
    const int closeY = height - static_cast<int>(95 * scale);
    EXPECT_TRUE(Near(At(closeX, closeY), {255, 255, 255}, 30)) << "closing early is offered: " << Describe(closeX, closeY);
    const int top = height - static_cast<int>(40 * scale);
    const int countdownRight = width - static_cast<int>(190 * scale);
    EXPECT_GT(WhiteIn(countdownRight - static_cast<int>(300 * scale), top - static_cast<int>(110 * scale), countdownRight, top), 40)
        << "no reward countdown in " << path;
}

}  // namespace
