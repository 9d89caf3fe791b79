// A baked font as a file of the cache folder: metrics, glyphs and the atlas pixels.
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/prefs/CacheFile.h"
#include "platform/render/Font.h"

namespace Engine {

namespace {

// Held wherever the folder below is read or replaced, so one thread cannot copy the path while
// another moves a new one in.
std::mutex fontCacheMutex;
std::filesystem::path fontCacheDirectory;

// Largest atlas Bake makes.
constexpr int kMaxAtlasSide = 4096;

class PayloadWriter {
public:
    template <class T>
    void Put(T value) {
        // Copies the value's memory as it stands, in the machine's own byte order, so T has to be
        // a plain type without pointers, and the reader has to Get the same types in the same
        // order.
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    std::string bytes;
};

class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
    /// False once the bytes ran out.
    template <class T>
    bool Get(T& out) {
        // at_ never passes the end, so the subtraction cannot wrap. On a short read neither out
        // nor at_ changes.
        if (bytes_.size() - at_ < sizeof(T)) return false;
        std::memcpy(&out, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    // The result is a view into the payload, not a copy, and is shorter than count near the end
    // because substr clamps.
    std::string_view Take(std::size_t count) {
        const std::string_view taken = bytes_.substr(at_, count);
        at_ += taken.size();
        return taken;
    }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

void Font::SetCacheDirectory(std::filesystem::path directory) {
    std::lock_guard lock(fontCacheMutex);
    fontCacheDirectory = std::move(directory);
}

// An empty result means no cache folder is set. Otherwise "fonts/Sans.ttf" at height 24 becomes
// "Sans-24-", eight hash digits and ".atlas".
std::filesystem::path Font::CacheFileFor(const std::string& path, float pixelHeight) {
    std::lock_guard lock(fontCacheMutex);
    if (fontCacheDirectory.empty()) return {};
    // Named for people; the path's hash keeps two fonts of the same name apart.
    char hash[17];
    // Sixteen digits and the terminator fill the 17 characters; the zero padding guarantees eight
    // leading digits to cut off.
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(HashBytes(path)));
    const std::string name = std::filesystem::path(path).stem().string() + "-" + std::to_string(std::lround(pixelHeight)) + "-" +
                             std::string(hash, 8) + ".atlas";
    return fontCacheDirectory / name;
}

// Writes 28 bytes of header, 40 per glyph, then the raw pixels. Deserialize reads the same order,
// so a change to either has to be made in both.
std::string Font::Serialize() const {
    PayloadWriter out;
    for (const float value : {pixelHeight_, ascent_, descent_, lineGap_}) out.Put(value);
    out.Put(static_cast<std::int32_t>(atlas_->Width()));
    out.Put(static_cast<std::int32_t>(atlas_->Height()));
    out.Put(static_cast<std::uint32_t>(glyphs_.size()));
    for (const Glyph& g : glyphs_) {
        out.Put(g.codepoint);
        for (const float value : {g.x0, g.y0, g.x1, g.y1, g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y, g.advance}) out.Put(value);
    }
    out.bytes.append(reinterpret_cast<const char*>(atlas_->Pixels().data()), atlas_->Pixels().size());
    // A member of a local is not moved implicitly; without std::move the whole atlas would be
    // copied.
    return std::move(out.bytes);
}

std::shared_ptr<Font> Font::Deserialize(std::string_view payload, const std::string& path, std::string& outProblem) {
    PayloadReader in(payload);
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    std::int32_t width = 0, height = 0;
    std::uint32_t count = 0;
    bool read = in.Get(font->pixelHeight_) && in.Get(font->ascent_) && in.Get(font->descent_) && in.Get(font->lineGap_) &&
                in.Get(width) && in.Get(height) && in.Get(count);
    constexpr std::size_t kGlyphBytes = 4 + 9 * 4;
    // The sides are checked before they are multiplied. With 95 glyphs and a 512 by 512 atlas
    // exactly 3800 + 262144 = 265944 bytes must remain, so the reads below cannot run short.
    if (!read || width < 1 || height < 1 || width > kMaxAtlasSide || height > kMaxAtlasSide ||
        in.Left() != count * kGlyphBytes + static_cast<std::size_t>(width) * height) {
        outProblem = "the atlas record does not add up";
        return nullptr;
    }
    // Written as a negated comparison so that NaN fails too; one infinite or NaN term makes the
    // whole sum non-finite.
    if (!(font->pixelHeight_ > 0) || !std::isfinite(font->pixelHeight_ + font->ascent_ + font->descent_ + font->lineGap_)) {
        outProblem = "the font's metrics are not numbers";
        return nullptr;
    }
    font->glyphs_.resize(count);
    for (std::size_t i = 0; i < font->glyphs_.size(); ++i) {
        Glyph& g = font->glyphs_[i];
        in.Get(g.codepoint);
        for (float* value : {&g.x0, &g.y0, &g.x1, &g.y1, &g.uvMin.x, &g.uvMin.y, &g.uvMax.x, &g.uvMax.y, &g.advance}) in.Get(*value);
        // Codepoints must rise strictly, so a duplicate is refused as well.
        const bool sorted = i == 0 || font->glyphs_[i - 1].codepoint < g.codepoint;
        const bool inside = g.uvMin.x >= 0 && g.uvMin.y >= 0 && g.uvMax.x <= 1 && g.uvMax.y <= 1;
        if (!sorted || !inside || !std::isfinite(g.x0 + g.y0 + g.x1 + g.y1 + g.advance)) {
            outProblem = "glyph " + std::to_string(g.codepoint) + " is out of order or outside the atlas";
            return nullptr;
        }
        if (g.codepoint == '?') font->questionMark_ = static_cast<int>(i);
    }
    auto atlas = std::make_shared<Texture>("font atlas " + path, width, height, TextureFormat::R8);
    // R8 holds one byte per pixel, which is what the size check counted for the atlas.
    const std::string_view pixels = in.Take(atlas->Pixels().size());
    std::memcpy(atlas->Pixels().data(), pixels.data(), pixels.size());
    atlas->wrap = WrapMode::Clamp;
    atlas->MarkChanged();
    font->atlas_ = std::move(atlas);
    return font;
}

}  // namespace Engine
