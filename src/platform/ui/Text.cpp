/*
 * Draws a label by turning its cached TextLayout into image quads. Paint asks Layout for the
 * quads, maps each from the label's rectangle to the screen, and adds it to the draw list from the
 * font's or the sprite's texture. Layout rebuilds only when the text or a Key of everything else
 * that shapes the result differs from the last build. A build also stores the font and atlas it
 * used, and Paint relies on these, so Layout must run first.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace Engine::Ui {

namespace {
// A label's room for the text written in while it plays.
constexpr std::size_t kKeptRoom = 64;
}  // namespace

// The atlas version is compared because adding a sprite leaves the atlas pointer unchanged. The
// text is not part of the key; Layout compares it separately.
bool Text::Key::operator==(const Key& o) const {
    const TextStyle& a = style;
    const TextStyle& b = o.style;
    return font == o.font && atlas == o.atlas && atlasVersion == o.atlasVersion && box == o.box &&
           a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.wrap == b.wrap && a.alignH == b.alignH &&
           a.alignV == b.alignV && a.autoSize == b.autoSize && a.fontSizeMin == b.fontSizeMin;
}

FontPtr Text::GetFont() const { return font ? font : Font::Default(bold); }

const TextLayout* Text::Layout(const Vector2& box) {
    const FontPtr& f = font ? font : Font::Default(bold);
    if (!f) return nullptr;
    // Looked up each time: an atlas registered again under the same name takes over at once.
    std::shared_ptr<SpriteAtlas> atlas = SpriteAtlas::Find(spriteAsset);
    Key key;
    key.font = f.get();
    key.atlas = atlas.get();
    key.atlasVersion = atlas ? atlas->Version() : 0;
    key.style.fontSize = fontSize;
    key.style.lineSpacing = lineSpacing;
    key.style.wrap = wrap;
    key.style.alignH = alignment;
    key.style.alignV = verticalAlignment;
    key.style.autoSize = autoSize;
    key.style.fontSizeMin = fontSizeMin;
    key.box = box;
    // Comparing raw addresses is enough here: font_ and atlas_ hold the cached objects, so no new
    // font or atlas can appear at an old address.
    if (valid_ && key == key_ && laidOutText_ == text) return &layout_;

    layout_.Build(*f, atlas.get(), text, key.style, box);
    key_ = key;
    // Kept alive while the cached quads point into them.
    font_ = f;
    atlas_ = std::move(atlas);
    laidOutText_ = text;
    valid_ = true;
    ++layoutCount_;
    // Reached only after a rebuild, so a bad tag is not logged on every frame.
    if (layout_.MissingSprites() > 0) {
        Log::Warning("sprite tag names no sprite of atlas \"" + (atlas_ ? atlas_->Name() : spriteAsset) + "\" in \"" + text + "\"",
                     this);
    }
    return &layout_;
}

void Text::Paint(DrawList2D& list, const RectFrame& frame, float groupAlpha) {
    const Color c = DrawColor(groupAlpha);
    // A fully faded or empty label is not even laid out.
    if (c.a <= 0.0f || text.empty()) return;
    const TextLayout* layout = Layout({frame.local.width, frame.local.height});
    if (!layout) return;
    // The font the layout was built with, which is the default one when `font` is null.
    const Font* f = font_.get();
    const Vector2 origin{frame.local.x, frame.local.y};
    // White keeps an icon's own colours, while the label's alpha still fades it.
    const Color iconColor{1, 1, 1, c.a};
    // Sorting the two mapped corners keeps width and height positive even when an axis flips on
    // the way to the screen.
    const auto screenRect = [&](const Rect& q, const Vector2& shift) {
        const Vector2 a = frame.ToScreen(origin + shift + Vector2(q.x, q.y));
        const Vector2 b = frame.ToScreen(origin + shift + Vector2(q.XMax(), q.YMax()));
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    };
    // All shadows go in before any glyph, so no shadow covers a neighbouring letter. Alphas
    // multiply: a 0.5 shadow on a 0.5 label draws at 0.25.
    if (shadowColor.a > 0.0f) {
        Color shadow = shadowColor;
        shadow.a *= c.a;
        for (const TextQuad& q : layout->Quads()) {
            if (!q.sprite) list.AddImage(f->Atlas(), screenRect(q.rect, shadowOffset), q.uvMin, q.uvMax, shadow);
        }
    }
    for (const TextQuad& q : layout->Quads()) {
        const Rect r = screenRect(q.rect, Vector2(0.0f));
        if (q.sprite) {
            list.AddImage(q.sprite->GetTexture(), r, q.uvMin, q.uvMax, q.tint ? c : iconColor);
        } else {
            list.AddImage(f->Atlas(), r, q.uvMin, q.uvMax, c);
        }
    }
}

void Text::DescribeFields(FieldVisitor& v) {
    Graphic::DescribeFields(v);
    v("text", text);
    // Room for a count or a price written in later, so that writing it takes nothing from the heap.
    if (text.capacity() < kKeptRoom) text.reserve(kKeptRoom);
    v("fontSize", fontSize);
    v("font", font);
    v("bold", bold);
    v("alignment", alignment);
    v("verticalAlignment", verticalAlignment);
    v("wrap", wrap);
    v("autoSize", autoSize);
    v("fontSizeMin", fontSizeMin);
    v("lineSpacing", lineSpacing);
    v("spriteAsset", spriteAsset);
    v("shadowColor", shadowColor);
    v("shadowOffset", shadowOffset);
}

}  // namespace Engine::Ui
