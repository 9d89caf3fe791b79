#pragma once
// Lays out a label's text in a box: rich-text parsing (inline sprite tags), line breaking at
// spaces, alignment, optional shrinking to fit. Pure computation on a font's metrics; the Text
// component caches one layout and redoes it only when its text or box changes.
//
// Tags understood (case-insensitive names, values with or without double quotes):
//   <sprite=3>  <sprite index=3>   sprite 3 of the atlas
//   <sprite name=money>             the atlas's sprite named money
//   tint=1 inside a sprite tag      the icon takes the text colour (otherwise drawn untinted)
// Any other text between < and > is not a tag and is shown as it stands, so a typo stays visible.
// A sprite tag naming a sprite the atlas does not have shows nothing and is counted in
// MissingSprites(). "\n" starts a new line.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Rect.h"
#include "platform/ui/SpriteAtlas.h"

namespace Engine::Ui {

enum class TextAlignH : std::int32_t { Left, Center, Right };
enum class TextAlignV : std::int32_t { Top, Middle, Bottom };

}  // namespace Engine::Ui

template <>
struct Engine::EnumNames<Engine::Ui::TextAlignH> {
    static constexpr const char* names[] = {"Left", "Center", "Right"};
};

template <>
struct Engine::EnumNames<Engine::Ui::TextAlignV> {
    static constexpr const char* names[] = {"Top", "Middle", "Bottom"};
};

namespace Engine::Ui {

/// One unit of parsed text: a character, an inline sprite or a line break.
struct TextItem {
    enum class Kind : std::uint8_t { Glyph, Sprite, LineBreak };
    Kind kind = Kind::Glyph;
    /// The character (Glyph).
    std::uint32_t codepoint = 0;
    /// Index in the atlas (Sprite); -1 when the tag named no sprite of the atlas.
    std::int32_t sprite = -1;
    /// The sprite takes the text colour.
    bool tint = false;
    /// Width the pen moves past this item at the layout's size, canvas units (set by Build).
    float advance = 0.0f;
};

/// Parses `text` into `out` (reused). `atlas` may be null: every sprite tag is then missing.
void ParseRichText(std::string_view text, const SpriteAtlas* atlas, std::vector<TextItem>& out);

struct TextStyle {
    /// Height of a line box (ascent to descent), canvas units.
    float fontSize = 40.0f;
    /// Baseline-to-baseline distance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    /// Break lines at spaces (or inside a word longer than the box) to stay within the box's width.
    bool wrap = true;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    /// Shrink the size (down to `fontSizeMin`, from `fontSize`) until the text fits the box.
    bool autoSize = false;
    float fontSizeMin = 10.0f;
};

/// A quad of the laid-out text, relative to the box's bottom-left corner, canvas units.
struct TextQuad {
    Rect rect;
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    /// Null: the font atlas. Otherwise the sprite's texture.
    const Sprite* sprite = nullptr;
    bool tint = true;
};

struct TextLine {
    /// Items [first, first + count) of Items(); trailing spaces are inside but not in `width`.
    std::uint32_t first = 0, count = 0;
    float width = 0.0f;
    /// Baseline height above the box's bottom edge, canvas units.
    float baseline = 0.0f;
};

class TextLayout {
public:
    /// Lays out `text` in a box of `box` canvas units.
    void Build(const Font& font, const SpriteAtlas* atlas, std::string_view text, const TextStyle& style,
               const Vector2& box);

    const std::vector<TextItem>& Items() const { return items_; }
    const std::vector<TextLine>& Lines() const { return lines_; }
    const std::vector<TextQuad>& Quads() const { return quads_; }
    /// Width of the widest line and height of the block of lines, canvas units.
    Vector2 Extent() const { return extent_; }
    /// The size used (smaller than the style's when auto-size shrank it).
    float FontSize() const { return fontSize_; }
    /// Sprite tags that named no sprite of the atlas.
    int MissingSprites() const { return missingSprites_; }

private:
    void Measure(const Font& font, const SpriteAtlas* atlas, float fontSize);
    void BreakLines(float maxWidth, bool wrap);
    void Place(const Font& font, const SpriteAtlas* atlas, const TextStyle& style, const Vector2& box);

    std::vector<TextItem> items_;
    std::vector<TextLine> lines_;
    std::vector<TextQuad> quads_;
    Vector2 extent_{0, 0};
    float fontSize_ = 0.0f;
    int missingSprites_ = 0;
};

}  // namespace Engine::Ui
