/*
 * Turns a TrueType file into a sorted glyph table and an atlas texture, then answers lookups and
 * width measurements from them. Load() reads the file, tries the kept atlas for its contents and
 * settings, and falls back to Bake(), whose result it writes back to the cache. Text is decoded
 * one code point at a time by DecodeUtf8(), and GetGlyph() finds each by binary search, so the
 * table must stay ordered by code point.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/files/FileRead.h"
#include "platform/prefs/CacheFile.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace Engine {

namespace {

struct Range {
    std::uint32_t first, last;
};
// Latin text, the arithmetic signs of the gates, dashes, quotes, bullets, arrows, stars and ticks.
constexpr Range kRanges[] = {{0x20, 0x7E},     {0xA0, 0xFF},     {0x2010, 0x2027}, {0x2030, 0x203A},
                             {0x20AC, 0x20AC}, {0x2190, 0x2193}, {0x2212, 0x2212}, {0x2605, 0x2606},
                             {0x2713, 0x2714}};
// What a kept atlas file holds, with the version of its layout (FontCache.cpp).
constexpr std::string_view kFontCacheKind = "fnt1";
// How the atlas is packed; a kept atlas baked with other settings is stale.
constexpr int kOversampling = 2, kPadding = 2;

// Hashes the raw bytes of everything that shapes the atlas, so changing the ranges, oversampling,
// padding or size changes the key. Range is two 32-bit integers without padding, which keeps its
// bytes well defined. A new bake setting belongs in here too, or old atlases would still match.
std::uint64_t BakeSettingsHash(float pixelHeight) {
    std::string settings(reinterpret_cast<const char*>(kRanges), sizeof(kRanges));
    for (const float value : {pixelHeight, static_cast<float>(kOversampling), static_cast<float>(kPadding)}) {
        settings.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    return HashBytes(settings);
}

}  // namespace

// The lead byte gives the number of continuation bytes and the top bits; each continuation byte
// adds six more. C3 A9 starts as 3, then becomes (3 << 6) | 0x29 = 0xE9. Each path moves pos
// forward, which the callers' loops rely on. pos must be inside the text on entry.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(pos);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text consumes the rest and reads as one U+FFFD.
    if (pos + extra >= s.size()) {
        pos = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(pos + k) & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, so a valid character that follows
            // a broken sequence is still read.
            pos += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + k) & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

std::shared_ptr<Font> Font::Load(const std::string& path, float pixelHeight, std::string* error) {
    std::string readError;
    const std::optional<std::string> bytes = ReadRegularFile(path, readError);
    if (!bytes) {
        if (error) *error = "cannot open font " + readError;
        return nullptr;
    }
    // Written so that NaN also becomes 4. It comes before the cache path and key are made, so both
    // use the size really baked.
    pixelHeight = pixelHeight > 4.0f ? pixelHeight : 4.0f;
    const std::filesystem::path cacheFile = CacheFileFor(path, pixelHeight);
    if (cacheFile.empty()) return Bake(path, *bytes, pixelHeight, error);
    // The key covers the font's contents, which is why the file is read even when a kept atlas
    // will serve.
    const std::uint64_t key = HashBytes(*bytes, BakeSettingsHash(pixelHeight));
    const CacheLookup kept = ReadCacheFile(cacheFile, kFontCacheKind, key);
    if (kept.status == CacheLookup::Status::Hit) {
        std::string problem;
        // A matching key does not guarantee a usable payload; if it cannot be decoded, control
        // falls through to baking.
        if (std::shared_ptr<Font> font = Deserialize(kept.payload, path, problem)) return font;
        Log::Warning("font atlas cache " + cacheFile.string() + ": " + problem + "; baking it again");
    } else if (kept.status == CacheLookup::Status::Corrupt) {
        Log::Warning("font atlas cache " + kept.problem + "; baking it again");
    } else if (kept.status == CacheLookup::Status::Stale) {
        Log::Info("font atlas cache " + kept.problem + "; baking it again");
    }
    std::shared_ptr<Font> font = Bake(path, *bytes, pixelHeight, error);
    if (font) {
        if (std::string writeError; !WriteCacheFile(cacheFile, kFontCacheKind, key, font->Serialize(), writeError)) {
            // Said once: the other fonts would fail the same way.
            Log::Warning("font atlas cache: " + writeError + "; atlases are not kept this run");
            // With no directory CacheFileFor() returns an empty path, so later loads go straight
            // to Bake().
            SetCacheDirectory({});
        }
    }
    return font;
}

std::shared_ptr<Font> Font::Bake(const std::string& path, const std::string& bytes, float pixelHeight, std::string* error) {
    // stb_truetype keeps pointers into this buffer, so it must outlive info and the packing below.
    std::vector<unsigned char> ttf(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        if (error) *error = "not a TrueType font: " + path;
        return nullptr;
    }

    std::vector<stbtt_pack_range> ranges;
    std::vector<std::vector<stbtt_packedchar>> packed;
    // One slot per code point, both ends included, so a character's slot is its code point minus
    // the range's first: 0x20 to 0x7E takes 95. The pack ranges below point into these vectors,
    // which must not be resized afterwards.
    for (const Range& r : kRanges) packed.emplace_back(r.last - r.first + 1);
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = pixelHeight;
        pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        pr.num_chars = static_cast<int>(packed[i].size());
        pr.chardata_for_range = packed[i].data();
        ranges.push_back(pr);
    }

    // Grow the atlas until every character fits.
    std::vector<unsigned char> bitmap;
    int width = 256, height = 256;
    bool done = false;
    while (!done && width <= 4096) {
        bitmap.assign(static_cast<std::size_t>(width) * height, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), width, height, 0, kPadding, nullptr)) break;
        stbtt_PackSetOversampling(&pc, kOversampling, kOversampling);
        done = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
        // Doubles the width, then the height: 256x256, 512x256, 512x512 and so on. After 4096x4096
        // fails the width becomes 8192, which ends the loop.
        if (!done) (width == height ? width : height) *= 2;
    }
    if (!done) {
        if (error) *error = "font atlas does not fit: " + path;
        return nullptr;
    }

    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    font->pixelHeight_ = pixelHeight;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    font->ascent_ = ascent * scale;
    font->descent_ = descent * scale;
    font->lineGap_ = gap * scale;

    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        for (std::uint32_t cp = kRanges[i].first; cp <= kRanges[i].last; ++cp) {
            // Glyph index 0 means the font lacks the character. Leaving it out lets GetGlyph()
            // fall back to '?' and HasGlyph() say no. The two spaces are kept regardless, for
            // their advance.
            if (cp != ' ' && cp != 0xA0 && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
            float px = 0, py = 0;
            stbtt_aligned_quad q;
            // Adds the character's advance to px, which starts at zero for each one and so ends up
            // as the advance itself. The final 0 leaves the quad unsnapped to whole pixels.
            stbtt_GetPackedQuad(packed[i].data(), width, height, static_cast<int>(cp - kRanges[i].first), &px, &py, &q, 0);
            Glyph g;
            g.codepoint = cp;
            // stb measures y down from the baseline with the atlas top row first; flip both.
            g.x0 = q.x0;
            g.x1 = q.x1;
            // Negating swaps top and bottom: stb's -40 to 10 becomes -10 to 40.
            g.y0 = -q.y1;
            g.y1 = -q.y0;
            g.uvMin = Vector2(q.s0, 1.0f - q.t1);
            g.uvMax = Vector2(q.s1, 1.0f - q.t0);
            g.advance = px;
            font->glyphs_.push_back(g);
        }
    }
    std::sort(font->glyphs_.begin(), font->glyphs_.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    // Done after the sort, since sorting moves the glyphs and an earlier index would point at
    // another one.
    for (std::size_t i = 0; i < font->glyphs_.size(); ++i) {
        if (font->glyphs_[i].codepoint == '?') font->questionMark_ = static_cast<int>(i);
    }

    auto atlas = std::make_shared<Texture>("font atlas " + path, width, height, TextureFormat::R8);
    for (int y = 0; y < height; ++y) {
        // Rows are copied in reverse, stb's top row going last, to match the flipped v coordinates
        // stored in the glyphs.
        std::memcpy(atlas->Pixels().data() + static_cast<std::size_t>(height - 1 - y) * width,
                    bitmap.data() + static_cast<std::size_t>(y) * width, width);
    }
    atlas->wrap = WrapMode::Clamp;
    atlas->MarkChanged();
    font->atlas_ = std::move(atlas);
    return font;
}

std::shared_ptr<Font> Font::Default(bool bold) {
    static std::mutex mutex;
    static std::shared_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    std::lock_guard lock(mutex);
    const int i = bold ? 1 : 0;
    if (!tried[i]) {
        // Set before loading, so a missing font is tried once and not again at each call. The lock
        // is held during the load, so a second thread waits for the result instead of baking its
        // own.
        tried[i] = true;
        fonts[i] = Load(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                             : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        64.0f);
    }
    return fonts[i];
}

const Glyph* Font::GetGlyph(std::uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
    if (it != glyphs_.end() && it->codepoint == codepoint) return &*it;
    // The pointer refers into the font's own table, so it must not outlive the font.
    return questionMark_ >= 0 ? &glyphs_[questionMark_] : nullptr;
}

bool Font::HasGlyph(std::uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const Glyph& g, std::uint32_t cp) { return g.codepoint < cp; });
    return it != glyphs_.end() && it->codepoint == codepoint;
}

float Font::MeasureWidth(std::string_view utf8, float fontSize) const {
    float width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = DecodeUtf8(utf8, i);
        // Measures the first line only.
        if (cp == '\n') break;
        if (const Glyph* g = GetGlyph(cp)) width += g->advance;
    }
    // Advances are in baked pixels, so the sum is scaled once at the end: 320 at a baked size of
    // 64 is 80 at size 16.
    return width * fontSize / pixelHeight_;
}

}  // namespace Engine
