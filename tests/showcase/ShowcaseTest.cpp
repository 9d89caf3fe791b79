// The showcase scene run as the app runs it, drawn offscreen: after two seconds the picture has its
// sky, floor, button, labels and the crate that fell onto the floor, each where the scene puts
// it; and the character's skinned body bends with the animator's bones. The picture is checked by
// colour in known places, not pixel by pixel. Set PELLWICK_SHOWCASE_PNG to choose where the
// screenshot is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <stb_image.h>

#include "ShowcaseRun.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/RectTransform.h"

namespace {

using Showcase::ShowcaseRun;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

bool IsSky(const Rgb& c) { return c.b > 200 && c.b > c.r + 40; }
bool IsFloor(const Rgb& c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool IsButton(const Rgb& c) { return c.r > 220 && c.g > 160 && c.b < 110; }
bool IsCrate(const Rgb& c) { return c.r > 160 && c.r > c.g + 70 && c.r > c.b + 60; }
bool IsCoinGold(const Rgb& c) { return c.r > 200 && c.g > 140 && c.b < 100; }
bool IsDarkText(const Rgb& c) { return c.r < 110 && c.g < 110 && c.b < 120; }
bool IsWhite(const Rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; }

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    /// Mean colour of the 5 x 5 pixels around a screen point (pixels from the bottom left, y up,
    /// as the engine gives them; the file is top row first).
    Rgb At(float screenX, float screenY) const {
        const int cx = static_cast<int>(screenX), cy = height - 1 - static_cast<int>(screenY);
        int r = 0, g = 0, b = 0, n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                r += p[0];
                g += p[1];
                b += p[2];
                ++n;
            }
        }
        return n ? Rgb{r / n, g / n, b / n} : Rgb{};
    }
    /// Pixels inside a screen rectangle that pass `test`.
    template <class Test>
    int Count(const Engine::Rect& r, Test test) const {
        int n = 0;
        for (int sy = static_cast<int>(r.y); sy < static_cast<int>(r.YMax()); ++sy) {
            for (int sx = static_cast<int>(r.x); sx < static_cast<int>(r.XMax()); ++sx) {
                const int y = height - 1 - sy;
                if (sx < 0 || y < 0 || sx >= width || y >= height) continue;
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + sx) * 3];
                n += test(Rgb{p[0], p[1], p[2]});
            }
        }
        return n;
    }
};

std::string ScreenshotPath() {
    if (const char* path = std::getenv("PELLWICK_SHOWCASE_PNG")) return path;
    return ::testing::TempDir() + "pellwick_showcase.png";
}

TEST(ShowcaseScreenshot, AfterTwoSecondsTheFrameShowsSkyFloorButtonLabelsAndTheCrateAtRestOnTheFloor) {
    Engine::Log::Capture log(true);
    ShowcaseRun run;
    const std::string error = run.Open(ShowcaseRun::ProjectContent());
    if (run.NoGraphics()) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    ASSERT_EQ(error, "");
    Engine::GameObject* crate = run.Find("Crate");
    Engine::GameObject* button = run.Find("Canvas/PlayButton");
    Engine::GameObject* coins = run.Find("Canvas/Coins");
    Engine::GameObject* greeting = run.Find("Greeting");
    ASSERT_TRUE(crate && button && coins && greeting);
    const Engine::Vector3 start = crate->GetTransform().Position();

    run.Tick(120);

    // Dropped straight down, resting on the floor (top at y = 0) on its 0.7 m face.
    const Engine::Vector3 rest = crate->GetTransform().Position();
    EXPECT_NEAR(rest.y, 0.35f, 0.05f);
    EXPECT_NEAR(rest.x, start.x, 0.1f);
    EXPECT_NEAR(rest.z, start.z, 0.1f);

    const std::string path = ScreenshotPath();
    const auto written = run.GetRenderer().WriteScreenshot(path);
    ASSERT_TRUE(written.Ok()) << written.Error();
    std::cout << "showcase screenshot: " << path << "\n";
    Picture picture;
    ASSERT_TRUE(picture.Load(path)) << path;
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);

    const Rgb sky = picture.At(0.5f * w, 0.98f * h);
    EXPECT_TRUE(IsSky(sky)) << "sky at the top: " << sky;
    const Rgb floor = picture.At(0.08f * w, 0.03f * h);
    EXPECT_TRUE(IsFloor(floor)) << "floor at the bottom left: " << floor;

    // The button's face, left of its label.
    const Engine::Rect buttonRect = button->GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    const Rgb face = picture.At(buttonRect.x + 0.15f * buttonRect.width, buttonRect.y + 0.5f * buttonRect.height);
    EXPECT_TRUE(IsButton(face)) << "button at " << buttonRect.x << ", " << buttonRect.y << ": " << face;

    // The crate shows where it rests on the floor and no longer where it started.
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Engine::Vector3 restOnScreen = camera->WorldToScreenPoint({start.x, 0.35f, start.z});
    const Engine::Vector3 startOnScreen = camera->WorldToScreenPoint(start);
    const Rgb atRest = picture.At(restOnScreen.x, restOnScreen.y);
    EXPECT_TRUE(IsCrate(atRest)) << "crate at its resting place: " << atRest;
    const Rgb atStart = picture.At(startOnScreen.x, startOnScreen.y);
    EXPECT_FALSE(IsCrate(atStart)) << "crate still at its start: " << atStart;
    EXPECT_TRUE(IsSky(atStart)) << "sky where the crate started: " << atStart;

    // The coin counter draws its inline coin icon and its digits.
    const Engine::Rect coinsRect = coins->GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    EXPECT_GT(picture.Count(coinsRect, IsCoinGold), 100) << "coin icon in the counter";
    EXPECT_GT(picture.Count(coinsRect, IsDarkText), 100) << "digits in the counter";

    // The greeting floats above the character in white letters.
    const Engine::Vector3 label = camera->WorldToScreenPoint(greeting->GetTransform().Position());
    EXPECT_GT(picture.Count({label.x - 60, label.y - 20, 120, 40}, IsWhite), 80) << "greeting label";

    EXPECT_EQ(log.Count("[Error]"), 0u);
    EXPECT_EQ(log.Count("[Warning]"), 0u);
}

/// Orientation of `bone` in the axes of `reference`.
Engine::Quaternion Relative(const Engine::Transform& reference, const Engine::Transform& bone) {
    return glm::inverse(reference.Rotation()) * bone.Rotation();
}

TEST(ShowcaseSkin, TheCharactersBodyBendsWithTheBonesTheAnimatorRuns) {
    Engine::Log::Capture log(true);
    ShowcaseRun run;
    ASSERT_EQ(run.Open(ShowcaseRun::ProjectContent(), /*headless=*/true), "");
    Engine::GameObject* buddy = run.Find("Buddy");
    Engine::GameObject* body = run.Find("Buddy/Body");
    Engine::GameObject* hips = run.Find("Buddy/Hips");
    Engine::GameObject* head = run.Find("Buddy/Hips/Spine/Head");
    ASSERT_TRUE(buddy && body && hips && head);
    auto* skin = body->GetComponent<Engine::SkinnedMeshRenderer>();
    auto* animator = buddy->GetComponent<Engine::Animator>();
    ASSERT_TRUE(skin && skin->sharedMesh && animator);
    ASSERT_EQ(skin->sharedMesh->boneWeights.size(), skin->sharedMesh->vertices.size());

    // The lowest and the highest vertex of the body: the first hangs from the hips, the second
    // from the head.
    const std::vector<Engine::Vector3>& vertices = skin->sharedMesh->vertices;
    std::size_t low = 0, high = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (vertices[i].y < vertices[low].y) low = i;
        if (vertices[i].y > vertices[high].y) high = i;
    }

    run.Tick(1);
    EXPECT_EQ(animator->State(), Engine::AnimatorState::Run);
    std::vector<Engine::Vector3> before, after, normals;
    skin->SkinWorld(before, normals);
    const Engine::Quaternion bendBefore = Relative(hips->GetTransform(), head->GetTransform());
    const Engine::Vector3 lowInHips = hips->GetTransform().InverseTransformPoint(before[low]);
    const Engine::Vector3 highInHead = head->GetTransform().InverseTransformPoint(before[high]);

    run.Tick(14);  // about a quarter of a stride
    skin->SkinWorld(after, normals);
    const Engine::Quaternion bendAfter = Relative(hips->GetTransform(), head->GetTransform());

    EXPECT_GT(glm::length(after[high] - before[high]), 0.02f) << "the top of the body moved";
    EXPECT_GT(glm::degrees(glm::angle(glm::inverse(bendBefore) * bendAfter)), 2.0f) << "head turned against the hips";
    // Each end of the body kept its place on its own bone, so the skin bent between them.
    EXPECT_LT(glm::length(hips->GetTransform().InverseTransformPoint(after[low]) - lowInHips), 1e-3f);
    EXPECT_LT(glm::length(head->GetTransform().InverseTransformPoint(after[high]) - highInHead), 1e-3f);
    EXPECT_EQ(log.Count("[Error]"), 0u);
}

}  // namespace
