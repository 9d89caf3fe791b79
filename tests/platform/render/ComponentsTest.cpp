/*
 * Checks the render components without drawing anything: which materials a renderer uses, when it
 * is listed in the shared RenderWorld, and what geometry labels and sprites produce. Layout
 * results are compared with sizes worked out from the font or the sprite, in world units. The last
 * test writes PNG files and loads them back to pin down the row order, since textures count rows
 * from the bottom and image files from the top.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"

using namespace Engine;

namespace {

struct Components : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("c");
};

TEST_F(Components, MaterialsRepeatTheLastAndPrivateCopiesStayPrivate) {
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b");
    auto shared = std::make_shared<Material>("shared");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.sharedMaterials = {shared};
    rb.sharedMaterials = {shared};
    EXPECT_EQ(ra.MaterialFor(0), shared);
    EXPECT_EQ(ra.MaterialFor(3), shared) << "a submesh past the list takes the last material";

    // The first call copies the shared material and puts the copy in this renderer's own slot.
    // SharedMaterial then returns the copy, while rb and the original keep their white.
    Material& own = ra.GetMaterial();
    own.color = {1, 0, 0, 1};
    EXPECT_NE(ra.SharedMaterial(), shared);
    EXPECT_EQ(&ra.GetMaterial(), &own) << "one copy, made once";
    EXPECT_EQ(shared->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(rb.SharedMaterial(), shared);

    MeshRenderer& none = scene.CreateGameObject("none").AddComponent<MeshRenderer>();
    // An empty material list gives null instead of reading past its end.
    EXPECT_EQ(none.MaterialFor(0), nullptr);
}

TEST_F(Components, RenderersAreListedOnlyWhileLive) {
    GameObject& go = scene.CreateGameObject("go");
    auto& r = go.AddComponent<MeshRenderer>();
    auto& list = RenderWorld::Get().meshRenderers;
    // Counts instead of searching, so a renderer listed twice after being enabled again would fail
    // too.
    const auto listed = [&] { return std::count(list.begin(), list.end(), &r); };
    EXPECT_EQ(listed(), 1);
    r.SetEnabled(false);
    EXPECT_EQ(listed(), 0);
    r.SetEnabled(true);
    // Disabling the component and deactivating its object each have to remove the entry on their
    // own.
    go.SetActive(false);
    EXPECT_EQ(listed(), 0);
    go.SetActive(true);
    EXPECT_EQ(listed(), 1);
    manager.DestroyImmediate(go);
    // The renderer is gone and r dangles, so the list is searched for an empty slot left behind
    // instead.
    EXPECT_EQ(std::count(list.begin(), list.end(), static_cast<MeshRenderer*>(nullptr)), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(Components, LabelLayoutFollowsAlignmentAndStacksLines) {
    TextLabel3D& l = scene.CreateGameObject("l").AddComponent<TextLabel3D>();
    if (!l.GetFont()) GTEST_SKIP() << "DejaVu fonts are not installed (fonts-dejavu-core)";
    l.text = "ABC";
    l.fontSize = 2.0f;
    std::vector<LabelQuad> quads;
    // Lays the label out again and measures the box around its quads. The huge starting values are
    // replaced by the first quad, so they would remain only for a label without quads.
    const auto extent = [&](float& lo, float& hi, float& bottom, float& top) {
        l.Layout(quads);
        lo = bottom = 1e9f;
        hi = top = -1e9f;
        for (const LabelQuad& q : quads) {
            lo = std::min(lo, q.min.x);
            hi = std::max(hi, q.max.x);
            bottom = std::min(bottom, q.min.y);
            top = std::max(top, q.max.y);
        }
    };
    float lo, hi, bottom, top;
    l.alignment = TextAlignment::Left;
    extent(lo, hi, bottom, top);
    EXPECT_EQ(quads.size(), 3u);
    // A glyph's quad does not fill its advance width exactly, so the edges are compared with a
    // tolerance of a tenth of the font size.
    EXPECT_NEAR(lo, 0.0f, 0.2f);
    const float width = l.Size().x;
    EXPECT_NEAR(hi, width, 0.2f);
    l.alignment = TextAlignment::Right;
    extent(lo, hi, bottom, top);
    EXPECT_NEAR(hi, 0.0f, 0.2f);
    l.alignment = TextAlignment::Center;
    extent(lo, hi, bottom, top);
    // Centred text reaches equally far to both sides of the origin.
    EXPECT_NEAR(lo, -hi, 0.2f);
    // Capitals of one line: centred on the origin within the line box of height 2.
    EXPECT_GT(top, 0.3f);
    EXPECT_LT(bottom, 0.0f);
    EXPECT_LT(top - bottom, 2.0f);

    l.text = "A\nA";
    extent(lo, hi, bottom, top);
    ASSERT_EQ(quads.size(), 2u);
    // Both lines hold the same letter, so the difference between their lower edges is the line
    // step alone. It is positive because the first line is the upper one.
    const float step = quads[0].min.y - quads[1].min.y;
    // The font's line height is in atlas pixels; dividing by its pixel height and multiplying by
    // the font size of 2 turns it into world units.
    EXPECT_NEAR(step, l.GetFont()->LineHeight() * 2.0f / l.GetFont()->PixelHeight(), 1e-4f);
    EXPECT_NEAR(quads[0].max.y + quads[1].min.y, 0.0f, 0.5f) << "two lines sit around the origin";
    // The first line takes a box of the font size, and each further line adds one step.
    EXPECT_NEAR(l.Size().y, 2.0f + step, 1e-4f);
}

TEST_F(Components, SpritePlatesSitOnTheirPivot) {
    SpriteRenderer& s = scene.CreateGameObject("s").AddComponent<SpriteRenderer>();
    s.size = {2, 1};
    Vector2 lo, hi;
    s.LocalRect(lo, hi);
    // With no sprite set, the plate takes its extent from size and is centred, so 2 x 1 reaches
    // from (-1, -0.5) to (1, 0.5).
    EXPECT_EQ(lo, Vector2(-1, -0.5f));
    EXPECT_EQ(hi, Vector2(1, 0.5f));
    auto tex = Texture::Solid(200, 100, {1, 1, 1, 1});
    // The sprite's own extent replaces size: 100 pixels at 50 per unit make 2 units each way, and
    // the pivot (0, 0) puts the lower left corner on the origin. The sprite covers 100 of the
    // texture's 200 columns and its full height, hence the UV corner (0.5, 1).
    s.sprite = std::make_shared<Sprite>("half", tex, 0.0f, 0.0f, 100.0f, 100.0f, Vector2(0, 0), 50.0f);
    s.LocalRect(lo, hi);
    EXPECT_EQ(lo, Vector2(0, 0));
    EXPECT_EQ(hi, Vector2(2, 2));
    EXPECT_EQ(s.sprite->UvMax(), Vector2(0.5f, 1.0f));
}

TEST(TextureFiles, PngRowsComeBackBottomFirst) {
    // 2 x 2: top row red, green; bottom row blue, white (image order, top row first).
    const std::vector<std::uint8_t> image = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = ::testing::TempDir() + "pellwick_texture_rows.png";
    // The last argument tells whether the rows are given bottom first; false means the top row
    // comes first, as in the file.
    ASSERT_TRUE(WritePng(path, 2, 2, image, false).Ok());
    std::string error;
    TexturePtr t = Texture::Load(path, &error);
    ASSERT_TRUE(t) << error;
    // The first row of the image ends up at y = 1, because row 0 of a texture is its bottom.
    EXPECT_EQ(t->GetPixel(0, 1), (Color{1, 0, 0, 1})) << "top left";
    EXPECT_EQ(t->GetPixel(1, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(t->GetPixel(0, 0), (Color{0, 0, 1, 1})) << "bottom left is row 0";
    // Written from GL order (bottom row first), the file reads upside down relative to the input.
    ASSERT_TRUE(WritePng(path, 2, 2, image, true).Ok());
    t = Texture::Load(path, &error);
    ASSERT_TRUE(t) << error;
    // Red came first in the data and was now taken for the bottom row, so it loads at (0, 0).
    EXPECT_EQ(t->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(Texture::Load("/nonexistent/x.png", &error));
    // A failed load returns null and names the path in its error text.
    EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos);
    EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", 2, 2, image, false).Ok());
}

}  // namespace
