#include <gtest/gtest.h>

#include "platform/render/DrawList2D.h"
#include "platform/render/Font.h"

using namespace Engine;

namespace {

struct FontFixture : ::testing::Test {
    FontPtr font;
    void SetUp() override {
        font = Font::Default(false);
        if (!font) GTEST_SKIP() << "DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
    }
};

TEST_F(FontFixture, MetricsMatchTheBakedSize) {
    EXPECT_FLOAT_EQ(font->PixelHeight(), 64.0f);
    // Pixel height is ascent minus descent.
    EXPECT_NEAR(font->Ascent() - font->Descent(), 64.0f, 0.5f);
    EXPECT_GT(font->Ascent(), 0.0f);
    EXPECT_LT(font->Descent(), 0.0f);
    EXPECT_GE(font->LineHeight(), 64.0f - 0.5f);

    const Glyph* m = font->GetGlyph('M');
    const Glyph* i = font->GetGlyph('i');
    const Glyph* g = font->GetGlyph('g');
    ASSERT_TRUE(m && i && g);
    EXPECT_GT(m->advance, i->advance);
    // Capitals sit on the baseline and reach most of the ascent; 'g' hangs below it.
    EXPECT_NEAR(m->y0, 0.0f, 1.5f);
    EXPECT_GT(m->y1, font->Ascent() * 0.6f);
    EXPECT_LT(g->y0, -font->Ascent() * 0.1f);
    // Atlas coordinates inside the atlas, and the glyph's box has the aspect of its atlas cell.
    for (const Glyph* q : {m, i, g}) {
        EXPECT_GE(q->uvMin.x, 0.0f);
        EXPECT_LE(q->uvMax.x, 1.0f);
        EXPECT_LT(q->uvMin.y, q->uvMax.y);
        const float atlasW = (q->uvMax.x - q->uvMin.x) * font->Atlas()->Width();
        // Baked with 2x horizontal oversampling: the atlas cell is twice as wide as the quad.
        EXPECT_NEAR(atlasW, (q->x1 - q->x0) * 2.0f, 1.01f);
    }
}

TEST_F(FontFixture, AtlasHoldsCoverageWhereGlyphsAre) {
    const Glyph* m = font->GetGlyph('M');
    ASSERT_TRUE(m);
    const Texture& atlas = *font->Atlas();
    EXPECT_EQ(atlas.Format(), TextureFormat::R8);
    int inked = 0;
    const int x0 = static_cast<int>(m->uvMin.x * atlas.Width()), x1 = static_cast<int>(m->uvMax.x * atlas.Width());
    const int y0 = static_cast<int>(m->uvMin.y * atlas.Height()), y1 = static_cast<int>(m->uvMax.y * atlas.Height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) inked += atlas.GetPixel(x, y).a > 0.5f;
    }
    EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 6);
}

TEST_F(FontFixture, MeasureIsTheSumOfAdvancesScaledToTheSize) {
    const float expected = (font->GetGlyph('I')->advance + font->GetGlyph('Q')->advance + font->GetGlyph(' ')->advance +
                            font->GetGlyph('7')->advance) * 0.5f;
    EXPECT_NEAR(font->MeasureWidth("IQ 7", 32.0f), expected, 1e-3f);
    // Text stops at a line break; unknown characters measure as '?'.
    EXPECT_NEAR(font->MeasureWidth("IQ 7\nmore", 32.0f), expected, 1e-3f);
    EXPECT_NEAR(font->MeasureWidth("\xe4\xb8\xad", 64.0f), font->GetGlyph('?')->advance, 1e-3f);
    EXPECT_TRUE(font->HasGlyph(0x00D7));  // multiplication sign of the math gates
    EXPECT_TRUE(font->HasGlyph(0x00F7));  // division sign
}

TEST_F(FontFixture, DrawListTextAdvancesLikeMeasureAndBatchesOneTexture) {
    DrawList2D list;
    const float width = list.AddText(*font, "Hello", {10, 100}, 48.0f, {1, 1, 1, 1});
    EXPECT_NEAR(width, font->MeasureWidth("Hello", 48.0f), 1e-3f);
    EXPECT_EQ(list.Vertices().size(), 5u * 4u);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].texture, font->Atlas());
    // 'H' starts near the pen and stands on the baseline.
    const Vector2 hMin = list.Vertices()[0].position;
    EXPECT_NEAR(hMin.y, 100.0f, 2.0f);
    EXPECT_NEAR(hMin.x, 10.0f + font->GetGlyph('H')->x0 * 0.75f, 1e-3f);
}

TEST(Utf8, DecodesValidAndMarksBrokenSequences) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> codepoints;
    } cases[] = {
        {"A\xc3\x97" "B", {'A', 0xD7, 'B'}},
        {"\xe2\x82\xac", {0x20AC}},
        {"\xf0\x9f\x98\x80", {0x1F600}},
        {"\xc3", {0xFFFD}},          // cut short
        {"\xe2\x28\xa1", {0xFFFD, '(', 0xFFFD}},  // bad continuation
        {"\xff" "a", {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        const std::string_view s(c.text);
        for (std::size_t i = 0; i < s.size();) got.push_back(DecodeUtf8(s, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(DrawList, ClipRectsSplitCommandsAndIntersect) {
    DrawList2D list;
    list.AddRect({0, 0, 10, 10}, {1, 0, 0, 1});
    list.AddRect({5, 5, 10, 10}, {0, 1, 0, 1});  // same texture, no clip: same command
    list.PushClipRect({0, 0, 100, 50});
    list.PushClipRect({20, 20, 100, 100});
    list.AddRect({30, 30, 5, 5}, {0, 0, 1, 1});
    list.PopClipRect();
    list.PopClipRect();
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].indexCount, 12u);
    EXPECT_FALSE(list.Commands()[0].clipped);
    EXPECT_TRUE(list.Commands()[1].clipped);
    EXPECT_EQ(list.Commands()[1].clip, (Rect{20, 20, 80, 30}));
    EXPECT_EQ(list.Vertices()[0].color, 0xFF0000FFu);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Commands().empty());
}

}  // namespace
