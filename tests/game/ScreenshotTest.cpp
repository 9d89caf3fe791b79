// Frames of the first level drawn offscreen (menu, run, win, lose): written as PNG files and
// checked to be pictures, not blank frames; the win and lose frames are checked to show their
// screen, by the colour of its panels where their rect transforms place them (and, on the win
// after a real finale, of the band over the meter board's rows where the camera projects them,
// and of the coins where the flight puts them). Skipped where no GL context can be made.
#include "OffscreenGameFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <stb_image.h>

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "core/progress/Progress.h"
#include "menus/CoinFlight.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/final/MeterBoard.h"
#include "obstacles/final/ResultView.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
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

    /// Whether `picture` shows `want` (within a few steps of 255 per channel) at `at`.
    static ::testing::AssertionResult Shows(const Picture& picture, Engine::Vector2 at, const Engine::Color& want,
                                            const std::string& what) {
        const Engine::Color shown = picture.At(at);
        const float off = std::max({std::fabs(shown.r - want.r), std::fabs(shown.g - want.g), std::fabs(shown.b - want.b)});
        ::testing::AssertionResult result = off < 0.06f ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
        return result << what << " at (" << at.x << ", " << at.y << "): shows " << shown.r << " " << shown.g << " " << shown.b
                      << ", want " << want.r << " " << want.g << " " << want.b;
    }
    static Engine::Rect RectOf(const Screen& screen, const std::string& path) {
        const Engine::Transform* found = screen.GetTransform().Find(path);
        const auto* rect = found ? found->GetGameObject().GetComponent<Engine::Ui::RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        return rect ? rect->ScreenRect() : Engine::Rect{};
    }
    static bool Contains(const Engine::Rect& r, Engine::Vector2 p) {
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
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

// The win after a real finale, with the meter board behind the screen: the title on the opaque
// band that hides the board, the opaque reward card, coins on their way from the card into the
// balance while it counts, and the balance at the award once they have landed.
TEST_F(Screenshots, WinScreenOverTheMeterBoard) {
    Open(StaticData::Asset()->Scenes.front());
    Tick(3);
    Helper::ChangeState(World(), State::Playing);
    World().Get<UpdateAmount>(PlayerEntity()).value = 24;
    Tick(2);
    Engine::GameObject* stage = Engine::SceneManager::Instance().Scenes().front()->Find("FinalStage");
    ASSERT_NE(stage, nullptr);
    const Engine::Vector3 finish = stage->GetTransform().Find("Finish")->Position();
    Player()->GetTransform().SetPosition(finish - Engine::Vector3(0, 0, 1));
    Player()->DetectSplineUnder();
    for (int frame = 0; frame < 600 && Runtime().State != State::Win; ++frame) Tick();
    ASSERT_EQ(Runtime().State, State::Win);
    const ResultView* reached = Runtime().WinCategoryResultView.Get();
    ASSERT_NE(reached, nullptr);
    const std::int32_t award = reached->ResultStat.Money;
    ASSERT_GT(award, 0);
    Tick(75);  // faded in; the first coins are in the air
    const Picture flying = Shoot("win-coins");
    const WinScreen& win = *Ui().WinScreen;

    // The board stands behind the band and shows through nowhere: over the rows' plates, away
    // from the screen's other panels and the coins, the picture is the band's colour.
    const Engine::Camera& camera = *Engine::Camera::Main();
    const Engine::Rect band = RectOf(win, "Backdrop");
    const Engine::Color bandColour = win.GetTransform().Find("Backdrop")->GetGameObject().GetComponent<Engine::Ui::Image>()->color;
    std::vector<Engine::Rect> over = {RectOf(win, "Title"), RectOf(win, "AwardCard"), RectOf(win, "X3Button"),
                                      RectOf(win, "X3Button/Badge"), RectOf(win, "NextLevel"), RectOf(win, "TotalMoney")};
    for (const auto& coin : win.Flight->Coins) {
        if (coin->GetGameObject().ActiveInHierarchy()) over.push_back(coin->ScreenRect());
    }
    const auto covered = [&over](Engine::Vector2 p) {
        return std::any_of(over.begin(), over.end(), [p](const Engine::Rect& r) {
            return Contains({r.x - 6, r.y - 6, r.width + 12, r.height + 12}, p);
        });
    };
    int checked = 0;
    for (const auto& row : stage->GetComponent<FinalStage>()->MeterBoard->Results) {
        const Engine::Vector2 size = row->Renderer->size;
        for (float u = -0.45f; u <= 0.45f; u += 0.05f) {
            const Engine::Vector3 at = camera.WorldToScreenPoint(row->GetTransform().TransformPoint({u * size.x, 0, 0}));
            const Engine::Vector2 point{at.x, at.y};
            ASSERT_TRUE(Contains(band, point)) << row->GetGameObject().Name() << " is not behind the band";
            if (covered(point)) continue;
            ++checked;
            EXPECT_TRUE(Shows(flying, point, bandColour, "the band over " + row->GetGameObject().Name()));
        }
    }
    EXPECT_GT(checked, 20) << "too little of the board lies clear of the panels to tell";
    EXPECT_TRUE(ShowsPanel(flying, win, "Backdrop", 0.03f));
    EXPECT_TRUE(ShowsPanel(flying, win, "Backdrop", 0.97f));

    // The title lies on the band: the band's colour just above and below its words, the title's
    // yellow among them.
    const Engine::Rect title = RectOf(win, "Title");
    const float middle = title.x + title.width * 0.5f;
    EXPECT_TRUE(Shows(flying, {middle, title.y + title.height + 6}, bandColour, "above the title"));
    EXPECT_TRUE(Shows(flying, {middle, title.y - 6}, bandColour, "below the title"));
    const Engine::Color yellow = win.GetTransform().Find("Title")->GetGameObject().GetComponent<Engine::Ui::Text>()->color;
    int yellowPixels = 0;
    for (float x = title.x; x < title.x + title.width; x += 2) {
        yellowPixels += Shows(flying, {x, title.y + title.height * 0.5f}, yellow, "") ? 1 : 0;
    }
    EXPECT_GT(yellowPixels, 10) << "no words on the title's middle line";

    // The card is opaque white on both sides of its words.
    EXPECT_TRUE(ShowsPanel(flying, win, "AwardCard", 0.06f));
    EXPECT_TRUE(ShowsPanel(flying, win, "AwardCard", 0.94f));

    // Coins in the air, each where its rect transform puts it.
    int inAir = 0;
    for (const auto& coin : win.Flight->Coins) {
        if (!coin->GetGameObject().ActiveInHierarchy()) continue;
        ++inAir;
        const Engine::Rect r = coin->ScreenRect();
        const Engine::Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        const Engine::Color face = coin->GetTransform().Find("Face")->GetGameObject().GetComponent<Engine::Ui::Image>()->color;
        EXPECT_TRUE(Shows(flying, centre, face, coin->GetGameObject().Name()));
    }
    EXPECT_GE(inAir, 2) << "the coins should be flying 1.25 s into the win";
    EXPECT_TRUE(win.Flight->Flying());

    // All landed: no coin left, the balance shows the award and its panel is back to its size.
    Tick(60);  // the last coin lands 2.1 s into the win
    EXPECT_FALSE(win.Flight->Flying());
    EXPECT_EQ(win.Flight->Landed(), win.Flight->Coins.size());
    const Picture landed = Shoot("win-landed");
    for (const auto& coin : win.Flight->Coins) EXPECT_FALSE(coin->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(win.TotalMoneyLabel->text, FormatNumber("<sprite=0>{0}", award));
    EXPECT_TRUE(ShowsPanel(landed, win, "TotalMoney", 0.04f));
    EXPECT_TRUE(ShowsPanel(landed, win, "AwardCard", 0.06f));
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
