// Screens built from content: every UI type is registered, fields and references are read through
// the field lists, and a copied button points at its own graphic.
#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace Engine::Ui {

namespace {

// Each test opens the content afresh and captures the log from construction on. TearDown releases
// the content while the scene manager and its scenes still exist.
struct UiContent : ::testing::Test {
    SceneManager manager;
    std::unique_ptr<ContentDatabase> content;
    Log::Capture log;

    void SetUp() override {
        // The expected rectangles and pointer positions below are pixels on a screen of this size,
        // so it is set before any scene is loaded.
        Screen::SetSize(540, 960);
        // Scenes name their components by type, so the types have to be registered before loading.
        RegisterUiComponents(ComponentRegistry::Default());
        auto opened = ContentDatabase::Open(PELLWICK_SOURCE_DIR "/tests/platform/ui/fixtures/content");
        ASSERT_TRUE(opened) << opened.Error();
        content = std::move(opened.Value());
        ASSERT_TRUE(AddRenderAssets(*content));
    }
    void TearDown() override { content.reset(); }

    // The first path segment names a root object and the rest is looked up below it:
    // "Canvas/Menu/Play" finds the root "Canvas", then "Menu/Play". The path must therefore
    // contain a slash; a root on its own cannot be asked for.
    GameObject& At(Scene& scene, std::string_view path) {
        const auto slash = path.find('/');
        GameObject* root = scene.Find(path.substr(0, slash));
        EXPECT_NE(root, nullptr) << path;
        Transform* t = root->GetTransform().Find(path.substr(slash + 1));
        EXPECT_NE(t, nullptr) << path;
        return t->GetGameObject();
    }
};

TEST_F(UiContent, RegistersEveryUiType) {
    for (const char* name : {"RectTransform", "Canvas", "CanvasGroup", "RectMask", "Image", "Text", "Button", "Slider",
                             "Toggle", "EventSystem"}) {
        // The name given to the registry and the one the component reports have to agree, so that
        // a type registered under another type's name is caught.
        std::unique_ptr<Component> c = ComponentRegistry::Default().Create(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_STREQ(c->TypeName(), name);
    }
}

TEST_F(UiContent, AMenuSceneLoadsAndWorks) {
    Result<Scene*> loaded = LoadScene(*content, "Menu");
    ASSERT_TRUE(loaded) << loaded.Error();
    Scene& scene = *loaded.Value();
    // A returned scene is not enough: none of the lines logged so far may be an error.
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    Canvas* canvas = scene.FindComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortOrder, 2);
    EXPECT_EQ(canvas->scaleMode, CanvasScaleMode::MatchWidthOrHeight);
    EXPECT_EQ(At(scene, "Canvas/Menu").GetComponent<CanvasGroup>()->alpha, 0.5f);

    GameObject& play = At(scene, "Canvas/Menu/Play");
    Button* button = play.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The reference was stored in the content, and loading has to turn it into the image on this
    // very object.
    EXPECT_EQ(button->targetGraphic.Get(), play.GetComponent<Image>());
    EXPECT_FLOAT_EQ(button->pressedScale, 0.95f);
    EXPECT_FLOAT_EQ(button->colors.pressedColor.r, 0.7f);
    EXPECT_FLOAT_EQ(button->colors.normalColor.r, 1.0f);  // fields left out keep their defaults
    EXPECT_FLOAT_EQ(play.GetComponent<Image>()->cornerRadius, 40.0f);

    Text* money = At(scene, "Canvas/Menu/Money").GetComponent<Text>();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->alignment, TextAlignH::Right);
    EXPECT_EQ(money->verticalAlignment, TextAlignV::Bottom);
    EXPECT_FALSE(money->wrap);
    ASSERT_NE(money->font, nullptr);
    EXPECT_NE(money->font->Path().find("DejaVuSans-Bold"), std::string::npos);
    // The money label hangs from the top edge: its top is the screen's top.
    const Rect moneyRect = money->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    // Screen rectangles are in pixels with y growing upwards from the bottom, so the top edge
    // equals the screen height.
    EXPECT_NEAR(moneyRect.YMax(), 960.0f, 1e-3f);

    Slider* progress = At(scene, "Canvas/Menu/Progress").GetComponent<Slider>();
    ASSERT_NE(progress, nullptr);
    EXPECT_FLOAT_EQ(progress->Value(), 0.5f);
    EXPECT_FALSE(progress->interactable);
    const Rect fill = At(scene, "Canvas/Menu/Progress/Fill").GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(fill.width, 200.0f, 1e-3f);  // half of 800 canvas units at scale 0.5

    // The button sits 600 canvas units below the centre: 300 pixels.
    EventSystem* events = EventSystem::Current();
    ASSERT_NE(events, nullptr);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The centre is at (270, 480), and 300 pixels below it is 180. The flags after the position
    // say whether the pointer is held, went down, went up, and is present at all. Press and
    // release come as two samples, as they would in two frames.
    events->ProcessPointer({{270, 180}, true, true, false, true});
    events->ProcessPointer({{270, 180}, false, false, true, true});
    EXPECT_EQ(clicks, 1);
    // Over the label (not a raycast target) the pointer is over the button's image.
    EXPECT_TRUE(events->IsPointerOverGameObject(kFirstTouchPointerId));
    // This point is in the upper half, away from everything that takes the pointer, so the answer
    // must change with the new sample.
    events->ProcessPointer({{270, 700}, false, false, false, true});
    EXPECT_FALSE(events->IsPointerOverGameObject(kFirstTouchPointerId));
}

// The template's button refers to its own image. Copying has to redirect that reference to the
// image of the copy; otherwise pressing the copy would tint the template.
TEST_F(UiContent, ACopiedButtonTintsItsOwnImage) {
    Result<GameObject*> root = content->Template("PlayButton");
    ASSERT_TRUE(root) << root.Error();
    Result<Scene*> loaded = LoadScene(*content, "Menu");
    ASSERT_TRUE(loaded) << loaded.Error();
    GameObject& menu = At(*loaded.Value(), "Canvas/Menu");
    // The copy is placed under the loaded menu, so its interactable state is decided with the
    // menu's CanvasGroup above it. That group is half transparent, which does not stop
    // interaction.
    GameObject& copy = Instantiate(*root.Value(), &menu.GetTransform());
    Button* button = copy.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic.Get(), copy.GetComponent<Image>());
    EXPECT_TRUE(button->IsInteractable());
    ASSERT_NE(copy.GetTransform().Find("Label"), nullptr);
    EXPECT_EQ(copy.GetTransform().Find("Label")->GetGameObject().GetComponent<Text>()->text, "PLAY");
}

}  // namespace

}  // namespace Engine::Ui
