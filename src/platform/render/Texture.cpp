/*
 * Holds images as bytes in memory and describes sprites as rectangles on them. Textures come from
 * a file, a solid colour or as render targets, which give up their pixel storage. GetPixel and
 * SetPixel share one addressing scheme, bottom row first, and Load flips its rows to fit it.
 * Writing pixels doesn't raise the version, so MarkChanged must follow changes to a texture that
 * was already uploaded.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>

#include <stb_image.h>

namespace Engine {

namespace {
// Rounds to the nearest step, so 0.5 becomes 128, and clamps first because values outside 0 to 1
// would not fit a byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

Texture::Texture(std::string name, int width, int height, TextureFormat format)
    : Object(std::move(name)), width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format) {
    // New RGBA8 textures start opaque white, R8 ones fully transparent.
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * BytesPerPixel(), format == TextureFormat::R8 ? 0 : 255);
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return {0, 0, 0, 0};
    // Reads outside the image take the nearest edge pixel, whereas SetPixel ignores writes there.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In an RGBA8 texture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * BytesPerPixel();
    if (format_ == TextureFormat::R8) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * BytesPerPixel();
    if (format_ == TextureFormat::R8) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file has, which the row size below
    // relies on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(path, w, h);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Image files store the top row first.
    for (int y = 0; y < h; ++y) std::memcpy(tex->pixels_.data() + row * (h - 1 - y), data + row * y, row);
    stbi_image_free(data);
    return tex;
}

const std::shared_ptr<Texture>& Texture::White() {
    // Built on the first call and then shared, so a change to it shows wherever it is used.
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>("white", 1, 1);
        t->mipmaps = false;
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, const Color& c, std::string name) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    for (int y = 0; y < t->Height(); ++y) {
        for (int x = 0; x < t->Width(); ++x) t->SetPixel(x, y, c);
    }
    return t;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(std::string name, int width, int height) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    t->renderTarget_ = true;
    t->mipmaps = false;
    t->pixels_.clear();
    // clear() alone would keep the memory allocated.
    t->pixels_.shrink_to_fit();
    return t;
}

// A pixelsPerUnit of zero or less falls back to 100, since WorldSize divides by it.
Sprite::Sprite(std::string name, TexturePtr texture, float x, float y, float width, float height, Vector2 pivot,
               float pixelsPerUnit)
    : Object(std::move(name)), texture_(std::move(texture)), x_(x), y_(y), w_(width), h_(height), pivot_(pivot),
      ppu_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

std::shared_ptr<Sprite> Sprite::FromTexture(TexturePtr texture, float pixelsPerUnit) {
    const float w = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float h = texture ? static_cast<float>(texture->Height()) : 1.0f;
    // The name and size are read before the texture pointer is moved into the sprite.
    std::string name = texture ? texture->Name() : "sprite";
    return std::make_shared<Sprite>(std::move(name), std::move(texture), 0.0f, 0.0f, w, h, Vector2(0.5f), pixelsPerUnit);
}

Vector2 Sprite::UvMin() const {
    if (!texture_) return Vector2(0);
    // A rectangle starting at pixel 32 of a texture 128 wide gives u = 0.25.
    return {x_ / static_cast<float>(texture_->Width()), y_ / static_cast<float>(texture_->Height())};
}

Vector2 Sprite::UvMax() const {
    if (!texture_) return Vector2(1);
    return {(x_ + w_) / static_cast<float>(texture_->Width()), (y_ + h_) / static_cast<float>(texture_->Height())};
}

}  // namespace Engine
