/*
 * Follows text through its stages: ParseRichText turns a string into items, TextLayout arranges
 * the items into lines and positioned quads, and the Text component decides when that work must be
 * redone. Expected widths and baselines are computed from the loaded font's own metrics, not
 * written down as numbers, so they adapt to the font. Tests that need the font are skipped where
 * it is not installed. Baselines are measured upwards from the bottom of the box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace Engine::Ui {
using Testing::UiFixture;

namespace {

// Items written compactly: "S0" sprite 0, "S-" missing sprite, "St1" tinted sprite 1, "|" line
// break, other characters as themselves.
std::string Describe(const std::vector<TextItem>& items) {
    // Sprites are put in square brackets to keep their index apart from digits that follow: sprite
    // 0 before the text 40 reads "[S0]40".
    std::string out;
    for (const TextItem& item : items) {
        switch (item.kind) {
            case TextItem::Kind::Sprite:
                out += item.tint ? "[St" : "[S";
                // A negative index marks a well-formed tag whose sprite was not found.
                out += item.sprite < 0 ? std::string("-") : std::to_string(item.sprite);
                out += "]";
                break;
            case TextItem::Kind::LineBreak: out += "|"; break;
            // The cast to char is enough for ASCII, which is all that the test strings use.
            case TextItem::Kind::Glyph: out += static_cast<char>(item.codepoint); break;
        }
    }
    return out;
}

TEST(RichText, SpriteTagsAreParsedAndOtherTagsStayText) {
    const SpriteAtlas& atlas = *SpriteAtlas::Default();  // 0 coin, 1 money, 2 video
    struct Case {
        const char* text;
        const char* items;
    };
    // The rows separate two kinds of failure. A tag that does not parse, such as one without an
    // index or a closing bracket, stays visible as text; one that parses but names an unknown
    // sprite becomes a missing sprite item. A "\r\n" pair gives a single line break.
    const Case cases[] = {
        {"<sprite=0>40", "[S0]40"},
        {"<sprite=0><sprite name=money>120", "[S0][S1]120"},
        {"<sprite name=\"coin\"> x", "[S0] x"},
        {"<SPRITE index=2>", "[S2]"},
        {"< sprite = 1 >", "< sprite = 1 >"},  // "= 1" after the name is not the index syntax
        {"<sprite  name=video   >", "[S2]"},
        {"<sprite=1 tint=1>", "[St1]"},
        {"<sprite=9>", "[S-]"},
        {"<sprite name=nothing>", "[S-]"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"<sprite>", "<sprite>"},
        {"<sprite=x>", "<sprite=x>"},
        {"<sprite=0", "<sprite=0"},
        {"a < b > c", "a < b > c"},
        {"two\nlines\r\n", "two|lines|"},
    };
    // Shared by all rows, so the test also requires ParseRichText to replace old contents instead
    // of appending.
    std::vector<TextItem> items;
    for (const Case& c : cases) {
        ParseRichText(c.text, &atlas, items);
        EXPECT_EQ(Describe(items), c.items) << c.text;
    }
    // Without an atlas the tag is still recognised, but no sprite can be found.
    ParseRichText("<sprite=0>", nullptr, items);
    EXPECT_EQ(Describe(items), "[S-]");
}

// Base for the TextLayout tests: a font, the default atlas, and a style that each test adjusts
// before calling Build.
struct LayoutFixture : ::testing::Test {
    FontPtr font = Font::Default(false);
    // A borrowed pointer; the default atlas has to outlive the fixture.
    const SpriteAtlas* atlas = SpriteAtlas::Default().get();
    TextLayout layout;
    TextStyle style;
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests may dereference `font`
        // without checking it.
        if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
        style.fontSize = 40.0f;
    }
    // Measures at the current style size, so a test that changes `fontSize` must do so before
    // asking for widths.
    float Width(const char* s) const { return font->MeasureWidth(s, style.fontSize); }
    /// The characters of each laid-out line, trailing spaces dropped.
    std::vector<std::string> LineTexts() const {
        std::vector<std::string> out;
        for (const TextLine& line : layout.Lines()) {
            std::string s;
            // A line is a range of `count` items starting at `first`. Icons are written as "#" so
            // that their place in the line can be compared too.
            for (std::uint32_t k = line.first; k < line.first + line.count; ++k) {
                const TextItem& item = layout.Items()[k];
                if (item.kind == TextItem::Kind::Glyph) s += static_cast<char>(item.codepoint);
                if (item.kind == TextItem::Kind::Sprite) s += "#";
            }
            while (!s.empty() && s.back() == ' ') s.pop_back();
            out.push_back(s);
        }
        return out;
    }
    // Gives the left edge of the leftmost quad, which need not be where the line starts, since a
    // glyph can be drawn slightly off its pen position. Without quads the result is 1e9.
    float MinQuadX() const {
        float x = 1e9f;
        for (const TextQuad& q : layout.Quads()) x = std::min(x, q.rect.x);
        return x;
    }
};

TEST_F(LayoutFixture, WrappingBreaksAtSpaces) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Box widths are built from measured text, so each row sits just at the point where a break is
    // decided. In the first icon row the box has room for "pay " and "300" but not for the icon as
    // well, so icon and number move down together. In the last row the second "300" makes room for
    // the icon but not for "now".
    const Case cases[] = {
        {"alpha beta gamma", Width("alpha beta") + 1.0f, {"alpha beta", "gamma"}},
        {"alpha beta gamma", Width("gamma") + 1.0f, {"alpha", "beta", "gamma"}},
        {"alpha beta gamma", Width("alpha beta gamma") + 1.0f, {"alpha beta gamma"}},
        // Exactly fitting is fitting.
        {"alpha beta", Width("alpha beta"), {"alpha beta"}},
        // A word wider than the box is broken inside it.
        {"abcdefghij", Width("abcde") + 0.5f, {"abcde", "fghij"}},
        {"one\ntwo three", Width("two three") + 1.0f, {"one", "two three"}},
        // An icon stays with its number: the break comes before both.
        {"pay <sprite=0>300", Width("pay ") + Width("300"), {"pay", "#300"}},
        // Greedy: as many words as fit go on the first line.
        {"pay <sprite=0>300 now", Width("pay ") + 2 * Width("300"), {"pay #300", "now"}},
    };
    for (const Case& c : cases) {
        // The same layout object is rebuilt for each row, so nothing from the previous text may
        // survive.
        layout.Build(*font, atlas, c.text, style, {c.width, 1000});
        EXPECT_EQ(LineTexts(), c.lines) << c.text << " in " << c.width;
        EXPECT_LE(layout.Extent().x, c.width + 1e-3f) << c.text;
    }
}

TEST_F(LayoutFixture, WithoutWrappingOnlyLineBreaksStartLines) {
    style.wrap = false;
    // The box is only 50 units wide, far less than the text, and the extent must report the full
    // overflowing width.
    layout.Build(*font, atlas, "alpha beta gamma\nsecond", style, {50, 1000});
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"alpha beta gamma", "second"}));
    EXPECT_NEAR(layout.Extent().x, Width("alpha beta gamma"), 1e-2f);
}

TEST_F(LayoutFixture, HorizontalAlignmentPlacesEachLine) {
    const float box = 600.0f;
    const float w = Width("Hello");
    float left = 0;
    // Left has to come first, because its result is the reference for the other two.
    for (TextAlignH align : {TextAlignH::Left, TextAlignH::Center, TextAlignH::Right}) {
        style.alignH = align;
        layout.Build(*font, atlas, "Hello", style, {box, 100});
        if (align == TextAlignH::Left) left = MinQuadX();
        const float expected = align == TextAlignH::Left ? 0.0f : align == TextAlignH::Center ? (box - w) * 0.5f : box - w;
        // Comparing with the left-aligned position cancels the first glyph's offset from its pen
        // position, leaving only the shift made by the alignment.
        EXPECT_NEAR(MinQuadX() - left, expected, 1e-2f) << static_cast<int>(align);
    }
}

TEST_F(LayoutFixture, VerticalAlignmentPlacesTheBlock) {
    // Font metrics are given at the font's own pixel height and have to be scaled to the style's
    // size.
    const float scale = style.fontSize / font->PixelHeight();
    const float ascent = font->Ascent() * scale, descent = font->Descent() * scale;
    const float lineHeight = font->LineHeight() * scale;
    const float boxH = 500.0f;
    struct Case {
        TextAlignV align;
        float firstBaseline;
    };
    // The descent is negative, so subtracting it adds to the height. The first line takes ascent
    // plus depth, and the second adds one line height.
    const float block = (ascent - descent) + lineHeight;  // two lines
    // Each baseline is the top of the block minus the ascent. When centred, that top is at (boxH +
    // block) / 2. Bottom must stay the last row, since the check after the loop reads the layout
    // it leaves behind.
    const Case cases[] = {
        {TextAlignV::Top, boxH - ascent},
        {TextAlignV::Middle, (boxH + block) * 0.5f - ascent},
        {TextAlignV::Bottom, block - ascent},
    };
    for (const Case& c : cases) {
        style.alignV = c.align;
        layout.Build(*font, atlas, "one\ntwo", style, {400, boxH});
        ASSERT_EQ(layout.Lines().size(), 2u);
        EXPECT_NEAR(layout.Lines()[0].baseline, c.firstBaseline, 1e-3f);
        EXPECT_NEAR(layout.Lines()[0].baseline - layout.Lines()[1].baseline, lineHeight, 1e-3f);
        EXPECT_NEAR(layout.Extent().y, block, 1e-3f);
    }
    // Bottom alignment puts the last line's descent on the box's bottom edge.
    EXPECT_NEAR(layout.Lines()[1].baseline + descent, 0.0f, 1e-3f);
}

TEST_F(LayoutFixture, SpriteTagsBecomeIconQuadsInTheLine) {
    layout.Build(*font, atlas, "<sprite=0><sprite name=money>12", style, {1000, 100});
    const auto& quads = layout.Quads();
    ASSERT_EQ(quads.size(), 4u);  // two icons, two digits
    EXPECT_EQ(quads[0].sprite, atlas->Get(0));
    EXPECT_EQ(quads[1].sprite, atlas->Get(1));
    // Glyph quads carry no sprite, which tells them apart from icons.
    EXPECT_EQ(quads[2].sprite, nullptr);
    EXPECT_FALSE(quads[0].tint);
    // Icons fill the line box and come one after the other, the digits after them.
    EXPECT_NEAR(quads[0].rect.height, style.fontSize, 1e-3f);
    EXPECT_NEAR(quads[0].rect.width, style.fontSize, 1e-3f);  // square icons
    // The tolerance allows neighbours to touch, but not to overlap.
    EXPECT_GT(quads[1].rect.x, quads[0].rect.XMax() - 1e-3f);
    EXPECT_GT(quads[2].rect.x, quads[1].rect.XMax() - 1e-3f);
    EXPECT_NEAR(quads[0].uvMin.x, atlas->Get(0)->UvMin().x, 1e-6f);
    EXPECT_NEAR(quads[1].uvMin.x, atlas->Get(1)->UvMin().x, 1e-6f);
    EXPECT_EQ(layout.MissingSprites(), 0);

    // The default atlas has no sprite 7, so the tag yields no quad and is counted as missing; the
    // two digits are laid out as usual.
    layout.Build(*font, atlas, "<sprite=7>12", style, {1000, 100});
    EXPECT_EQ(layout.Quads().size(), 2u);
    EXPECT_EQ(layout.MissingSprites(), 1);
}

TEST_F(LayoutFixture, AutoSizeShrinksUntilTheTextFits) {
    style.autoSize = true;
    style.fontSize = 80.0f;
    // With `autoSize` on, `fontSize` is the upper limit and this is the lower one.
    style.fontSizeMin = 10.0f;
    const char* text = "a long label that will not fit at eighty";
    const Vector2 box{300, 200};
    layout.Build(*font, atlas, text, style, box);
    EXPECT_LT(layout.FontSize(), 80.0f);
    EXPECT_GE(layout.FontSize(), 10.0f);
    EXPECT_LE(layout.Extent().x, box.x + 1e-3f);
    EXPECT_LE(layout.Extent().y, box.y + 1e-3f);
    // Not much smaller than needed: a size a little larger does not fit.
    TextStyle bigger = style;
    // Auto sizing is off for the counter-check, otherwise the larger size would be shrunk again.
    // Overflow in either direction at one unit more shows that the chosen size is less than a unit
    // below one that is too big.
    bigger.autoSize = false;
    bigger.fontSize = layout.FontSize() + 1.0f;
    TextLayout check;
    check.Build(*font, atlas, text, bigger, box);
    EXPECT_TRUE(check.Extent().y > box.y || check.Extent().x > box.x);

    // Short text returns to the full 80, so the earlier shrinking does not carry over.
    layout.Build(*font, atlas, "ok", style, box);
    EXPECT_FLOAT_EQ(layout.FontSize(), 80.0f);
}

TEST_F(UiFixture, TextRedoesItsLayoutOnlyWhenSomethingChanged) {
    if (!Font::Default(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    GameObject& go = Element("Label", {0, 0}, {600, 100});
    Text& label = go.AddComponent<Text>();
    label.text = "<sprite=0>40";
    ASSERT_NE(label.Layout({600, 100}), nullptr);
    // Same text and same box: the second call must not count as a new layout.
    label.Layout({600, 100});
    EXPECT_EQ(label.LayoutCount(), 1u);
    label.text = "<sprite=0>120";
    label.Layout({600, 100});
    EXPECT_EQ(label.LayoutCount(), 2u);
    // The box is part of what is compared, so a narrower one forces a new layout even though the
    // label is unchanged.
    label.Layout({300, 100});
    EXPECT_EQ(label.LayoutCount(), 3u);
    label.alignment = TextAlignH::Right;
    label.Layout({300, 100});
    EXPECT_EQ(label.LayoutCount(), 4u);
    label.Layout({300, 100});
    EXPECT_EQ(label.LayoutCount(), 4u);

    // A new atlas under the label's atlas name is picked up.
    auto atlas = std::make_shared<SpriteAtlas>("Shop");
    // The sprite is a single white pixel; only its name and identity matter here.
    atlas->Add(std::make_shared<Sprite>("gem", Texture::White(), 0, 0, 1, 1));
    SpriteAtlas::Register(atlas);
    label.spriteAsset = "Shop";
    label.text = "<sprite name=gem>5";
    const TextLayout* layout = label.Layout({300, 100});
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->MissingSprites(), 0);
    EXPECT_EQ(layout->Quads().front().sprite, atlas->Get(0));
    // Atlases are registered by name outside the fixture, so this one is removed before it can
    // affect other tests.
    SpriteAtlas::Unregister("Shop");
}

TEST_F(UiFixture, AMissingSpriteIsLoggedOncePerChange) {
    if (!Font::Default(false)) GTEST_SKIP() << "DejaVu Sans is not installed";
    // Must exist before the first Layout call, because the message is logged during layout.
    Log::Capture capture;
    GameObject& go = Element("Label", {0, 0}, {600, 100});
    Text& label = go.AddComponent<Text>();
    // The default atlas has coin, money and video, but no gold.
    label.text = "<sprite name=gold>5";
    label.Layout({600, 100});
    label.Layout({600, 100});
    // The second Layout call changes nothing and must not repeat the message.
    EXPECT_EQ(capture.Count("sprite tag names no sprite"), 1u);
    // The message includes the object's path in the scene, so the faulty label can be found.
    EXPECT_TRUE(capture.Contains("Canvas/Label"));
}

}  // namespace

}  // namespace Engine::Ui
