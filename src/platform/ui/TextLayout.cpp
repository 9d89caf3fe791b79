/*
 * Turns a label's string into positioned quads in successive passes over shared members.
 * ParseRichText splits the text into items_, Measure gives each item its advance at one font size,
 * BreakLines groups the items into lines_, and Place turns both into quads_. Build runs them in
 * that order; for auto-size it may repeat measuring and breaking at several sizes, but it places
 * once. Each pass reads what the one before left, so the last Measure and BreakLines before Place
 * must be for the final size.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cctype>

namespace Engine::Ui {

namespace {

// Space after an inline sprite, as a fraction of the font size, so an icon does not touch the digits.
constexpr float kSpriteGap = 0.08f;
// Slack when comparing widths that were summed glyph by glyph.
constexpr float kFitSlack = 1e-3f;

bool IsSpace(const TextItem& item) { return item.kind == TextItem::Kind::Glyph && (item.codepoint == ' ' || item.codepoint == '\t'); }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// Accepts one to six decimal digits and nothing else, so a sign or an empty value fails. The
// length cap keeps the result at 999999 or less, which cannot overflow; "012" gives 12.
bool ParseIndex(std::string_view s, std::int32_t& out) {
    if (s.empty() || s.size() > 6) return false;
    std::int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Reads a sprite tag starting at text[pos] == '<'. On success fills `item` and returns the position
// after '>'; returns 0 when the text there is not a sprite tag.
std::size_t ParseSpriteTag(std::string_view text, std::size_t pos, const SpriteAtlas* atlas, TextItem& item) {
    // A tag ends beyond its '<', so a successful end is never 0 and that value is free to mean
    // failure. `item` is written only after the last failure check.
    std::size_t i = pos + 1;
    const auto skipSpaces = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    const auto readWord = [&] {
        const std::size_t start = i;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
        return text.substr(start, i - start);
    };
    // A quoted value may hold spaces and '>' and may be empty; an unquoted one ends at a space,
    // '>' or '<' and must not be empty.
    const auto readValue = [&](std::string_view& value) {
        if (i < text.size() && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
            return true;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '>' && text[i] != '<') ++i;
        value = text.substr(start, i - start);
        return !value.empty();
    };

    skipSpaces();
    if (!EqualsNoCase(readWord(), "sprite")) return 0;
    bool haveIndex = false, haveName = false;
    std::int32_t index = -1;
    std::string_view name;
    bool tint = false;
    // Short form: `<sprite=3 tint=1>` takes index 3 here and leaves tint to the loop. `<sprite3>`
    // fails in the loop, where no attribute word starts at the digit.
    if (i < text.size() && text[i] == '=') {
        ++i;
        std::string_view value;
        if (!readValue(value) || !ParseIndex(value, index)) return 0;
        haveIndex = true;
    }
    // Only '>' leaves this loop with success, so a tag that is never closed stays ordinary text.
    for (;;) {
        skipSpaces();
        if (i >= text.size()) return 0;
        if (text[i] == '>') break;
        const std::string_view key = readWord();
        if (key.empty()) return 0;
        skipSpaces();
        if (i >= text.size() || text[i] != '=') return 0;
        ++i;
        skipSpaces();
        std::string_view value;
        if (!readValue(value)) return 0;
        if (EqualsNoCase(key, "index")) {
            if (!ParseIndex(value, index)) return 0;
            haveIndex = true;
        } else if (EqualsNoCase(key, "name")) {
            name = value;
            haveName = true;
        } else if (EqualsNoCase(key, "tint")) {
            tint = value == "1" || EqualsNoCase(value, "true");
        }
        // Other attributes (colour, animation) are accepted and ignored.
    }
    if (!haveIndex && !haveName) return 0;
    item = TextItem{};
    item.kind = TextItem::Kind::Sprite;
    item.tint = tint;
    if (atlas) {
        // A name wins over an index when a tag has both. Unknown names and indices out of range
        // both end as -1; without an atlas the item keeps its initial -1.
        const std::int32_t found = haveName ? atlas->IndexOf(name) : index;
        item.sprite = atlas->Get(found) ? found : -1;
    }
    return i + 1;
}

}  // namespace

void ParseRichText(std::string_view text, const SpriteAtlas* atlas, std::vector<TextItem>& out) {
    out.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        if (c == '<') {
            TextItem item;
            // When this fails, only the '<' becomes a glyph and parsing resumes right behind it,
            // so "<<sprite=0>" shows a '<' followed by the icon.
            if (const std::size_t end = ParseSpriteTag(text, pos, atlas, item)) {
                out.push_back(item);
                pos = end;
                continue;
            }
        }
        // Dropped, so that "\r\n" counts as one line break.
        if (c == '\r') {
            ++pos;
            continue;
        }
        TextItem item;
        if (c == '\n') {
            item.kind = TextItem::Kind::LineBreak;
            ++pos;
        } else {
            // Must move `pos` past the character, as nothing else advances the loop here.
            item.codepoint = DecodeUtf8(text, pos);
        }
        out.push_back(item);
    }
}

void TextLayout::Measure(const Font& font, const SpriteAtlas* atlas, float fontSize) {
    fontSize_ = fontSize;
    const float scale = fontSize / font.PixelHeight();
    for (TextItem& item : items_) {
        item.advance = 0.0f;
        if (item.kind == TextItem::Kind::Glyph) {
            if (const Glyph* g = font.GetGlyph(item.codepoint)) item.advance = g->advance * scale;
        } else if (item.kind == TextItem::Kind::Sprite) {
            const Sprite* s = atlas ? atlas->Get(item.sprite) : nullptr;
            // The icon keeps its aspect ratio at the height of the font size, plus the gap: a 64
            // by 32 sprite at size 50 advances 50 * (2 + 0.08) = 104.
            if (s && s->PixelHeight() > 0.0f) item.advance = fontSize * (s->PixelWidth() / s->PixelHeight() + kSpriteGap);
        }
    }
}

void TextLayout::BreakLines(float maxWidth, bool wrap) {
    lines_.clear();
    wrap = wrap && maxWidth > 0.0f;
    const auto n = static_cast<std::uint32_t>(items_.size());
    std::uint32_t start = 0;
    // Ends the line before item `end`. Trailing spaces stay in its item range but not in its
    // width, so they do not shift centred or right-aligned text.
    const auto endLine = [&](std::uint32_t end) {
        TextLine line;
        line.first = start;
        line.count = end - start;
        std::uint32_t visibleEnd = end;
        while (visibleEnd > start && IsSpace(items_[visibleEnd - 1])) --visibleEnd;
        for (std::uint32_t k = start; k < visibleEnd; ++k) line.width += items_[k].advance;
        lines_.push_back(line);
    };
    float x = 0.0f;          // pen position on the current line
    std::int64_t lastSpace = -1;  // last space of the current line: where it may break
    float xAfterSpace = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
        const TextItem& item = items_[i];
        if (item.kind == TextItem::Kind::LineBreak) {
            endLine(i);
            start = i + 1;
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        const bool space = IsSpace(item);
        // Spaces never cause a break; they may hang over the edge. Requiring i > start keeps an
        // item wider than the box on a line of its own instead of producing empty lines.
        if (wrap && !space && i > start && x + item.advance > maxWidth + kFitSlack) {
            if (lastSpace >= 0) {
                // Break at the last space: it ends this line, the word in progress starts the next.
                const auto breakAt = static_cast<std::uint32_t>(lastSpace);
                endLine(breakAt + 1);
                start = breakAt + 1;
                // What remains is the width of the word carried over. With advances of 10 and a
                // width of 45, "ab cd" breaks at 'd': x is 40, xAfterSpace 30, so the new line
                // starts with 10 for the 'c'.
                x -= xAfterSpace;
            } else {
                // One word wider than the box: break inside it.
                endLine(i);
                start = i;
                x = 0.0f;
            }
            lastSpace = -1;
        }
        x += item.advance;
        if (space) {
            lastSpace = i;
            xAfterSpace = x;
        }
    }
    // Runs for empty text too, so there is at least one line and lines_.size() - 1 cannot wrap
    // around.
    endLine(n);
    extent_.x = 0.0f;
    for (const TextLine& line : lines_) extent_.x = std::max(extent_.x, line.width);
}

void TextLayout::Place(const Font& font, const SpriteAtlas* atlas, const TextStyle& style, const Vector2& box) {
    const float scale = fontSize_ / font.PixelHeight();
    const float ascent = font.Ascent() * scale, descent = font.Descent() * scale;
    const float lineHeight = font.LineHeight() * scale * style.lineSpacing;
    // The first line counts from ascent to descent, each further line adds one baseline step.
    const float blockHeight = (ascent - descent) + lineHeight * static_cast<float>(lines_.size() - 1);
    extent_.y = blockHeight;
    // Heights are measured upward from the box's bottom. For a box 100 high and a block of 40, the
    // top lies at 100 (Top), 70 (Middle) or 40 (Bottom).
    float blockTop = box.y;
    if (style.alignV == TextAlignV::Middle) blockTop = (box.y + blockHeight) * 0.5f;
    if (style.alignV == TextAlignV::Bottom) blockTop = blockHeight;

    quads_.clear();
    missingSprites_ = 0;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        TextLine& line = lines_[l];
        line.baseline = blockTop - ascent - lineHeight * static_cast<float>(l);
        float x = 0.0f;
        if (style.alignH == TextAlignH::Center) x = (box.x - line.width) * 0.5f;
        if (style.alignH == TextAlignH::Right) x = box.x - line.width;
        for (std::uint32_t k = line.first; k < line.first + line.count; ++k) {
            const TextItem& item = items_[k];
            if (item.kind == TextItem::Kind::Glyph) {
                const Glyph* g = font.GetGlyph(item.codepoint);
                // Glyphs without an area, such as a space, get no quad but still move the pen
                // below.
                if (g && g->x1 > g->x0 && g->y1 > g->y0) {
                    TextQuad q;
                    q.rect = {x + g->x0 * scale, line.baseline + g->y0 * scale, (g->x1 - g->x0) * scale, (g->y1 - g->y0) * scale};
                    q.uvMin = g->uvMin;
                    q.uvMax = g->uvMax;
                    quads_.push_back(q);
                }
            } else if (item.kind == TextItem::Kind::Sprite) {
                const Sprite* s = atlas ? atlas->Get(item.sprite) : nullptr;
                if (!s) {
                    ++missingSprites_;
                } else if (item.advance > 0.0f) {
                    // The icon fills the line box, descent to ascent.
                    TextQuad q;
                    // Takes the gap back out of the advance: at size 50, 104 - 4 leaves an icon
                    // 100 wide.
                    q.rect = {x, line.baseline + descent, item.advance - fontSize_ * kSpriteGap, ascent - descent};
                    q.uvMin = s->UvMin();
                    q.uvMax = s->UvMax();
                    q.sprite = s;
                    q.tint = item.tint;
                    quads_.push_back(q);
                }
            }
            x += item.advance;
        }
    }
}

void TextLayout::Build(const Font& font, const SpriteAtlas* atlas, std::string_view text, const TextStyle& style,
                       const Vector2& box) {
    ParseRichText(text, atlas, items_);
    const float scalePerSize = font.LineHeight() / font.PixelHeight();
    // Besides answering, this leaves the advances, lines_ and extent_ of the tried size behind.
    // When it succeeds on the first try, Build goes straight to Place with them.
    const auto fits = [&](float size) {
        Measure(font, atlas, size);
        BreakLines(box.x, style.wrap);
        const float height = size + size * scalePerSize * style.lineSpacing * static_cast<float>(lines_.size() - 1);
        return extent_.x <= box.x + kFitSlack && height <= box.y + kFitSlack;
    };
    float size = std::max(style.fontSize, 0.0f);
    if (style.autoSize && !fits(size)) {
        // Largest size that fits, searched between the minimum and the style's size.
        float lo = std::min(style.fontSizeMin, size), hi = size;
        // Each step halves the range until it is at most 0.25 wide: from 18 to 48, seven steps
        // bring 30 down to about 0.23.
        for (int step = 0; step < 10 && hi - lo > 0.25f; ++step) {
            const float mid = (lo + hi) * 0.5f;
            (fits(mid) ? lo : hi) = mid;
        }
        size = lo;
        // The last size tried may have been one that did not fit, so the lines are redone for the
        // chosen size.
        fits(size);
    } else if (!style.autoSize) {
        Measure(font, atlas, size);
        BreakLines(box.x, style.wrap);
    }
    Place(font, atlas, style, box);
}

}  // namespace Engine::Ui
