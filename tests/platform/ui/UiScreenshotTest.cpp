// The UI drawn by the real renderer offscreen: panels, a faded group, a rounded card and a label
// with an inline coin land where the layout puts them.
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/render/OffscreenFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace Engine::Ui {

namespace {

struct Rgb {
    int r, g, b;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

struct UiScreenshot : ::testing::Test {
    RenderTest::Offscreen gl;
    std::unique_ptr<Runtime> runtime;
    UiSystem ui;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;

    void SetUp() override {
        // A quarter of the reference resolution: one screen pixel is four canvas units.
        if (!gl.Open(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << gl.error;
        RuntimeSettings settings;
        settings.headless = false;
        runtime = std::make_unique<Runtime>(settings);
        ui.Install(*runtime, gl.renderer.get());
    }
    void TearDown() override {
        ui.Uninstall();
        runtime.reset();
        Screen::SetSize(540, 960);
    }

    /// Screen pixel (x right, y up from the bottom) of the last frame.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    void Draw() {
        gl.renderer->RenderFrame();
        ASSERT_TRUE(gl.renderer->ReadLastFrame(rgba, w, h));
    }
    GameObject& Element(Scene& scene, const char* name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax) {
        GameObject& go = scene.CreateGameObject(name, &parent);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.sizeDelta = {0, 0};
        return go;
    }
};

TEST_F(UiScreenshot, TheUiIsDrawnWhereItIsLaidOut) {
    ASSERT_EQ(Screen::Width(), 270);
    Scene& scene = runtime->Scenes().CreateScene("ui");
    GameObject& root = scene.CreateGameObject("Canvas");
    root.AddComponent<Canvas>();
    Transform& top = root.GetTransform();
    // Left half red; a faded-out blue group over the right half; a green rounded card at the
    // bottom right; a white label with a coin at the top right.
    Element(scene, "Red", top, {0, 0}, {0.5f, 1}).AddComponent<Image>().color = {0.9f, 0.1f, 0.1f, 1};
    GameObject& hidden = Element(scene, "Hidden", top, {0.5f, 0}, {1, 1});
    hidden.AddComponent<CanvasGroup>().alpha = 0.0f;
    Element(scene, "Blue", hidden.GetTransform(), {0, 0}, {1, 1}).AddComponent<Image>().color = {0, 0, 1, 1};
    GameObject& card = Element(scene, "Card", top, {0.5f, 0}, {1, 0.25f});
    Image& cardImage = card.AddComponent<Image>();
    cardImage.color = {0.1f, 0.8f, 0.2f, 1};
    cardImage.cornerRadius = 120.0f;  // 30 pixels
    GameObject& label = Element(scene, "Money", top, {0.5f, 0.75f}, {1, 1});
    Text& text = label.AddComponent<Text>();
    text.text = "<sprite=0>40";
    text.fontSize = 200.0f;  // 50 pixels
    text.color = {1, 1, 1, 1};
    text.alignment = TextAlignH::Left;
    text.verticalAlignment = TextAlignV::Middle;
    if (!text.GetFont()) GTEST_SKIP() << "DejaVu fonts are not installed";

    Draw();
    const Rgb background = At(200, 240);  // right half, middle: nothing drawn there (the group is invisible)
    const Rgb red = At(60, 240);
    EXPECT_GT(red.r, 200) << red;
    EXPECT_LT(red.g, 60) << red;
    EXPECT_FALSE(background.b > 200 && background.r < 60) << "the faded group still shows: " << background;

    const Rgb cardMiddle = At(202, 60);
    EXPECT_GT(cardMiddle.g, 170) << cardMiddle;
    EXPECT_LT(cardMiddle.r, 60) << cardMiddle;
    const Rgb cardCorner = At(136, 1);  // inside the rectangle, outside the rounded corner
    EXPECT_FALSE(cardCorner.g > 170 && cardCorner.r < 60) << "corner not rounded: " << cardCorner;

    // The coin is drawn first at the left of the label, 50 pixels high, centred on y = 420.
    int gold = 0, white = 0;
    for (int y = 400; y < 440; ++y) {
        for (int x = 135; x < 270; ++x) {
            const Rgb c = At(x, y);
            if (x < 185 && c.r > 200 && c.g > 120 && c.b < 90) ++gold;
            if (x >= 190 && c.r > 220 && c.g > 220 && c.b > 220) ++white;
        }
    }
    EXPECT_GT(gold, 200) << "coin pixels";
    // Around the round coin, inside its square, the background shows.
    const Rgb iconCorner = At(136, 396);
    EXPECT_FALSE(iconCorner.r > 230 && iconCorner.g > 230 && iconCorner.b > 230) << "icon drawn on a box: " << iconCorner;
    EXPECT_GT(white, 100) << "digit pixels";

    // Showing the group shows its blue panel.
    hidden.GetComponent<CanvasGroup>()->alpha = 1.0f;
    Draw();
    const Rgb blue = At(200, 240);
    EXPECT_GT(blue.b, 200) << blue;
    EXPECT_LT(blue.r, 60) << blue;
}

}  // namespace

}  // namespace Engine::Ui
