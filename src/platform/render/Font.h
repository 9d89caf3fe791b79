#pragma once
// A TrueType font baked into a one-channel glyph atlas on the processor. Sizes are "pixel
// heights": ascent minus descent, as a font's line box without gap. The renderer uploads the atlas
// when it first draws text; text layout (UI, 3D labels) reads the metrics below.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"

namespace Engine {

/// One baked character, measured at the font's baked size, y up from the baseline.
struct Glyph {
    std::uint32_t codepoint = 0;
    /// Quad corners relative to the pen on the baseline (x0 left, y0 bottom, x1 right, y1 top), pixels.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    /// Atlas coordinates of the bottom-left and top-right corners.
    Vector2 uvMin{0, 0}, uvMax{0, 0};
    /// How far the pen moves after this character, pixels.
    float advance = 0;
};

class Font {
public:
    /// Reads a .ttf file and bakes its Latin characters at `pixelHeight`; null with `error` when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path, float pixelHeight = 64.0f, std::string* error = nullptr);
    /// DejaVu Sans (or Sans Bold) from the system's font package, baked once and shared; null when absent.
    static std::shared_ptr<Font> Default(bool bold = false);
    /// Where Load keeps baked atlases between runs (a cache folder of the data directory); empty,
    /// as at start: every load bakes. A kept atlas is used only when it was baked from the same
    /// font bytes at the same size; a damaged one is named in one log line and baked again. A
    /// folder that cannot be written is said once, and the cache is then off.
    static void SetCacheDirectory(std::filesystem::path directory);

    /// The size the glyphs were baked at, pixels.
    float PixelHeight() const { return pixelHeight_; }
    /// Above the baseline (positive) and below it (negative), pixels at the baked size.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    /// Baseline to baseline, pixels at the baked size.
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    /// The glyph for `codepoint`, else the one for '?', else null.
    const Glyph* GetGlyph(std::uint32_t codepoint) const;
    /// True when the font baked that character.
    bool HasGlyph(std::uint32_t codepoint) const;
    /// Advance width of one line of UTF-8 text drawn at `fontSize` (no kerning), pixels.
    float MeasureWidth(std::string_view utf8, float fontSize) const;

    /// The glyph atlas (R8).
    const TexturePtr& Atlas() const { return atlas_; }
    const std::string& Path() const { return path_; }

private:
    Font() = default;
    /// Bakes the parsed font file `ttf`; null with `error` when it cannot.
    static std::shared_ptr<Font> Bake(const std::string& path, const std::string& ttf, float pixelHeight, std::string* error);
    /// The file Load keeps the atlas of `path` baked at `pixelHeight` in; empty without a cache directory.
    static std::filesystem::path CacheFileFor(const std::string& path, float pixelHeight);
    /// The font as a cache payload, and back: null with `outProblem` when the bytes do not hold one.
    std::string Serialize() const;
    static std::shared_ptr<Font> Deserialize(std::string_view payload, const std::string& path, std::string& outProblem);

    std::string path_;
    float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<Glyph> glyphs_;  // sorted by codepoint
    int questionMark_ = -1;
    TexturePtr atlas_;
};

using FontPtr = std::shared_ptr<Font>;

/// Reads the code point at `pos` of UTF-8 text and moves `pos` past it; malformed bytes read as U+FFFD.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace Engine
