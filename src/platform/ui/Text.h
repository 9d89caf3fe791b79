#pragma once
// A text label in a rect transform's rectangle: wrapped, aligned, optionally shrunk to fit, with
// inline icons from a sprite atlas (`<sprite=0>`, `<sprite name=money>`; see TextLayout.h). The
// layout is cached and redone only when the text, the style or the rectangle's size changes, so a
// label that stays the same costs nothing but drawing.
#include <string>
#include <string_view>

#include "platform/render/TextLabel3D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace Engine::Ui {

class Text final : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }  // labels let the pointer through unless asked otherwise

    std::string text;
    /// Height of a line box (ascent to descent), canvas units.
    float fontSize = 48.0f;
    /// A specific font; null: DejaVu Sans, bold when `bold` is set.
    FontPtr font;
    bool bold = false;
    TextAlignH alignment = TextAlignH::Left;
    TextAlignV verticalAlignment = TextAlignV::Top;
    /// Break lines to stay within the rectangle's width.
    bool wrap = true;
    /// Shrink from `fontSize` down to `fontSizeMin` until the text fits the rectangle.
    bool autoSize = false;
    float fontSizeMin = 18.0f;
    /// Baseline-to-baseline distance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    /// Name of the registered sprite atlas for sprite tags; empty: the default atlas.
    std::string spriteAsset;
    /// A drop shadow under the glyphs (not the icons), drawn when its alpha is above 0; keeps
    /// labels readable over a busy 3D scene.
    Color shadowColor{0, 0, 0, 0};
    /// Offset of the shadow, canvas units (down and to the right by default).
    Vector2 shadowOffset{4.0f, -4.0f};

    /// Sets the text (the same as writing `text`), in the room the label keeps.
    void SetText(std::string_view value) { text.assign(value); }

    /// The font drawn with (null when none can be loaded).
    FontPtr GetFont() const;
    /// The layout for a rectangle of `box` canvas units, redone only when something changed.
    /// Null when there is no font.
    const TextLayout* Layout(const Vector2& box);
    /// Number of times the layout was redone (a label whose text stays the same stays at its count).
    std::uint64_t LayoutCount() const { return layoutCount_; }

    void Paint(DrawList2D& list, const RectFrame& frame, float groupAlpha) override;
    void DescribeFields(FieldVisitor& v) override;

private:
    struct Key {
        const Font* font = nullptr;
        const SpriteAtlas* atlas = nullptr;
        std::uint64_t atlasVersion = 0;
        TextStyle style;
        Vector2 box{-1, -1};
        bool operator==(const Key& o) const;
    };

    TextLayout layout_;
    std::string laidOutText_;
    Key key_;
    bool valid_ = false;
    std::uint64_t layoutCount_ = 0;
    std::shared_ptr<SpriteAtlas> atlas_;
    FontPtr font_;
};

}  // namespace Engine::Ui
