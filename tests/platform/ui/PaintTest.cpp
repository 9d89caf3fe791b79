/*
 * Checks what UiPainter writes into a DrawList2D for small object trees. A test builds its objects
 * under the fixture's canvas, calls Paint, and then reads back vertices for geometry and colour,
 * and commands for texture and clipping. Changes to components become visible in the list only
 * after another Paint, so tests that compare states paint once per state. Expected sizes are in
 * pixels, half of the canvas units passed in.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"

namespace Engine::Ui {
using Testing::UiFixture;

namespace {

// Keeps one painter and one list for the whole test, so successive Paint calls also exercise
// whatever the components keep between frames.
struct PaintTest : UiFixture {
    UiPainter painter;
    DrawList2D list;

    // Clears first, so that quad counts and indices refer to the latest frame alone.
    void Paint() {
        list.Clear();
        painter.Paint(list, UiScreenSize());
    }
    // Relies on everything being drawn as quads of four vertices each; quad q starts at vertex q *
    // 4.
    std::size_t Quads() const { return list.Vertices().size() / 4; }
    /// Alpha byte of the first vertex of quad `q`.
    std::uint32_t AlphaOf(std::size_t q) const { return list.Vertices()[q * 4].color >> 24; }
    // Vertices 0 and 2 are opposite corners, lower-left and upper-right, which describes the whole
    // quad as long as it is not rotated.
    Rect QuadRect(std::size_t q) const {
        const Vector2 a = list.Vertices()[q * 4].position, b = list.Vertices()[q * 4 + 2].position;
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
};

TEST_F(PaintTest, ImagesBecomeQuadsAtTheirScreenRectangles) {
    GameObject& panel = Panel("Panel", {0, 300}, {400, 200});
    panel.GetComponent<Image>()->color = {1, 0, 0, 1};
    Paint();
    ASSERT_EQ(Quads(), 1u);
    const Rect r = QuadRect(0);
    EXPECT_NEAR(r.x, 170, 1e-3f);
    EXPECT_NEAR(r.y, 580, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
    EXPECT_EQ(list.Vertices()[0].color, PackColor({1, 0, 0, 1}));
    // A plain panel is drawn with the white texture, so its look comes from the vertex colour
    // alone.
    EXPECT_EQ(list.Commands().front().texture, Texture::White());
}

TEST_F(PaintTest, InactiveObjectsDisabledGraphicsAndHiddenCanvasesDrawNothing) {
    GameObject& panel = Panel("Panel", {0, 0}, {100, 100});
    GameObject& child = Panel("Child", {0, 0}, {50, 50}, &panel);
    Paint();
    EXPECT_EQ(Quads(), 2u);
    // Disabling the Image hides that graphic only; the parent is still drawn.
    child.GetComponent<Image>()->SetEnabled(false);
    Paint();
    EXPECT_EQ(Quads(), 1u);
    child.GetComponent<Image>()->SetEnabled(true);
    // The child's Image is enabled again by now, so a count of 0 shows that an inactive parent
    // hides its whole subtree.
    panel.SetActive(false);
    Paint();
    EXPECT_EQ(Quads(), 0u);
    panel.SetActive(true);
    // The panel is active again, so that the disabled canvas is the only reason for an empty list.
    canvas->SetEnabled(false);
    Paint();
    EXPECT_EQ(Quads(), 0u);
}

TEST_F(PaintTest, CanvasGroupAlphaMultipliesEverythingBelow) {
    GameObject& outer = Element("Outer", {0, 0}, {400, 400});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = Element("Inner", {0, 0}, {400, 400}, &outer);
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    GameObject& a = Panel("A", {0, 0}, {100, 100}, &outer);
    GameObject& b = Panel("B", {0, 0}, {100, 100}, &inner);
    // The graphic's own alpha is a third factor beside those of the two groups.
    b.GetComponent<Image>()->color.a = 0.8f;
    (void)a;
    Paint();
    ASSERT_EQ(Quads(), 2u);
    // Inner (with B) was created before A, so it comes first among Outer's children.
    EXPECT_EQ(AlphaOf(0), 51u);   // 0.5 * 0.5 * 0.8 = 0.2
    // 0.5 * 255 = 127.5, which rounds up to 128. A only has the outer group above it.
    EXPECT_EQ(AlphaOf(1), 128u);  // 0.5
    // Zero alpha leaves out B's quad altogether instead of emitting a transparent one, so only A
    // remains.
    innerGroup.alpha = 0.0f;  // a faded-out screen draws nothing
    Paint();
    EXPECT_EQ(Quads(), 1u);
}

TEST_F(PaintTest, CanvasesDrawInSortOrderAndChildrenOverParents) {
    GameObject& back = Panel("Back", {0, 0}, {100, 100});
    back.GetComponent<Image>()->color = {0, 0, 1, 1};
    Panel("Front", {0, 0}, {50, 50}, &back).GetComponent<Image>()->color = {0, 1, 0, 1};
    GameObject& overlayObject = scene.CreateGameObject("Overlay");
    // The overlay is created last but has the lower sort order, so drawing it first cannot be the
    // result of creation order.
    overlayObject.AddComponent<Canvas>().sortOrder = -1;
    GameObject& under = scene.CreateGameObject("Under", &overlayObject.GetTransform());
    under.AddComponent<RectTransform>();
    under.AddComponent<Image>().color = {1, 0, 0, 1};
    Paint();
    ASSERT_EQ(Quads(), 3u);
    EXPECT_EQ(list.Vertices()[0].color, PackColor({1, 0, 0, 1}));  // sort order -1 first
    EXPECT_EQ(list.Vertices()[4].color, PackColor({0, 0, 1, 1}));
    EXPECT_EQ(list.Vertices()[8].color, PackColor({0, 1, 0, 1}));
}

TEST_F(PaintTest, TextDrawsGlyphsAndInlineIcons) {
    // The glyph checks need a real font, so the test is skipped where none is found.
    FontPtr font = Font::Default(false);
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject& label = Element("Money", {0, 0}, {600, 100});
    Text& text = label.AddComponent<Text>();
    text.text = "<sprite=0>40";
    text.color = {1, 1, 0, 0.5f};
    Paint();
    // One icon and two digits.
    ASSERT_EQ(Quads(), 3u);
    const auto& commands = list.Commands();
    // The texture changes once, from the sprite atlas to the font atlas; both digits share a
    // command.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].texture, SpriteAtlas::Default()->Get(0)->GetTexture());
    EXPECT_EQ(commands[1].texture, font->Atlas());
    // The icon keeps its own colours, only the alpha follows the label.
    EXPECT_EQ(list.Vertices()[0].color, PackColor({1, 1, 1, 0.5f}));
    EXPECT_EQ(list.Vertices()[4].color, PackColor({1, 1, 0, 0.5f}));
    // Drawn at half size: the 48-unit line box is 24 pixels high.
    EXPECT_NEAR(QuadRect(0).height, 24.0f, 1e-3f);
    EXPECT_EQ(text.LayoutCount(), 1u);
    Paint();
    // Nothing changed on the label between the two paints, so the second reuses the finished
    // layout.
    EXPECT_EQ(text.LayoutCount(), 1u);
}

TEST_F(PaintTest, TextShadowIsDrawnUnderTheGlyphsAtItsOffset) {
    if (!Font::Default(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject& label = Element("Label", {0, 0}, {600, 100});
    Text& text = label.AddComponent<Text>();
    text.text = "<sprite=0>7";
    text.color = {1, 1, 1, 0.5f};
    Paint();
    ASSERT_EQ(Quads(), 2u);  // no shadow by default
    // Quad 0 is the icon, so quad 1 is the digit. Its position serves as the reference for the
    // shadow's offset.
    const Rect glyph = QuadRect(1);
    text.shadowColor = {0, 0, 0, 0.8f};
    text.shadowOffset = {6, -4};
    Paint();
    ASSERT_EQ(Quads(), 3u);  // the digit's shadow, the icon, the digit; icons get none
    const Rect shadow = QuadRect(0);
    EXPECT_NEAR(shadow.x - glyph.x, 3.0f, 1e-3f);  // half of 6 canvas units
    EXPECT_NEAR(shadow.y - glyph.y, -2.0f, 1e-3f);
    EXPECT_EQ(list.Vertices()[0].color, PackColor({0, 0, 0, 0.4f}));  // shadow alpha follows the label's
    // Turning the shadow on must not move the digit, which is now quad 2.
    EXPECT_NEAR(QuadRect(2).x, glyph.x, 1e-3f);
}

TEST(DefaultAtlas, IconsAreShapesOnTransparentGround) {
    const auto& atlas = *SpriteAtlas::Default();
    // ASSERT, because the loop below dereferences sprites 0 to 2.
    ASSERT_EQ(atlas.Count(), 3u);
    EXPECT_EQ(atlas.IndexOf("coin"), 0);
    EXPECT_EQ(atlas.IndexOf("money"), 1);
    EXPECT_EQ(atlas.IndexOf("video"), 2);
    for (int i = 0; i < 3; ++i) {
        const Sprite& s = *atlas.Get(i);
        const Texture& t = *s.GetTexture();
        const int x0 = static_cast<int>(s.X()), y0 = static_cast<int>(s.Y());
        const int w = static_cast<int>(s.PixelWidth()), h = static_cast<int>(s.PixelHeight());
        // Two opposite corners must be clear and the middle solid. The sprite's own origin is
        // added since the texture may hold more than one icon.
        EXPECT_LT(t.GetPixel(x0, y0).a, 0.01f) << s.Name();
        EXPECT_LT(t.GetPixel(x0 + w - 1, y0 + h - 1).a, 0.01f) << s.Name();
        EXPECT_GT(t.GetPixel(x0 + w / 2, y0 + h / 2).a, 0.99f) << s.Name();
    }
    // The coin has to look golden: strong red, a good deal of green, little blue. These are
    // coordinates in the texture, not offsets from the sprite.
    const Color coin = atlas.Get(0)->GetTexture()->GetPixel(32, 20);
    EXPECT_GT(coin.r, 0.9f);
    EXPECT_GT(coin.g, 0.6f);
    EXPECT_LT(coin.b, 0.3f);
}

TEST_F(PaintTest, RectMaskClipsItsSubtree) {
    GameObject& frame = Element("Frame", {0, 0}, {200, 200});
    frame.AddComponent<RectMask>();
    Panel("Inside", {0, 0}, {800, 100}, &frame);
    Panel("Outside", {0, 400}, {100, 100});
    Paint();
    const auto& commands = list.Commands();
    // Both panels could share a texture, but the clip state differs, so they need separate
    // commands.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(commands[0].clipped);
    // The 200-unit frame is 100 pixels wide around x = 270, so clipping starts at 220 although the
    // child inside is 800 units wide.
    EXPECT_NEAR(commands[0].clip.x, 220, 1e-3f);
    EXPECT_NEAR(commands[0].clip.width, 100, 1e-3f);
    EXPECT_FALSE(commands[1].clipped);
}

TEST_F(PaintTest, RoundedPanelsAreNineQuadsOfTheCornerTexture) {
    GameObject& panel = Panel("Card", {0, 0}, {400, 200});
    panel.GetComponent<Image>()->cornerRadius = 40.0f;
    Paint();
    // Three by three: four corners, four edges and the centre.
    ASSERT_EQ(Quads(), 9u);
    EXPECT_EQ(list.Commands().front().texture, RoundedCornerTexture());
    // The corners are 20 pixels (40 canvas units at half size) and the pieces tile the rectangle.
    float area = 0;
    // The areas must add up to 200 x 100 pixels; a gap or an overlap would change the sum.
    for (std::size_t q = 0; q < 9; ++q) area += QuadRect(q).width * QuadRect(q).height;
    EXPECT_NEAR(area, 200.0f * 100.0f, 1e-2f);
    EXPECT_NEAR(QuadRect(0).width, 20.0f, 1e-3f);
    // The corner texture is transparent at its corner and opaque in the middle.
    const TexturePtr& t = RoundedCornerTexture();
    EXPECT_LT(t->GetPixel(0, 0).a, 0.01f);
    EXPECT_GT(t->GetPixel(t->Width() / 2, t->Height() / 2).a, 0.99f);
}

}  // namespace

}  // namespace Engine::Ui
