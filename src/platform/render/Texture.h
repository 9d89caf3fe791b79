#pragma once
// An image on the processor; the renderer uploads it (again) whenever its version changes.
// Rows are stored bottom row first, so that texture coordinate v = 0 is the bottom edge.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {

/// RGBA8: four bytes a pixel. R8: one byte, drawn as white with that value as alpha (font atlases).
enum class TextureFormat : std::int32_t { RGBA8, R8 };
enum class FilterMode : std::int32_t { Point, Bilinear };
enum class WrapMode : std::int32_t { Clamp, Repeat };

class Texture final : public Object {
public:
    Texture(std::string name, int width, int height, TextureFormat format = TextureFormat::RGBA8);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    /// Bytes per pixel: 4 or 1.
    int BytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }

    /// The pixel bytes, rows bottom first; call MarkChanged() after writing.
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    /// One pixel (x right, y up from the bottom); R8 reads as white with alpha; render targets read clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);

    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    /// Build mipmaps on upload (smoother when drawn small).
    bool mipmaps = true;

    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }

    /// Reads a PNG, JPEG, BMP or TGA file as RGBA8; null with `error` set when it cannot.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    /// A 1 x 1 white texture, shared.
    static const std::shared_ptr<Texture>& White();
    /// Solid-colour texture of the given size.
    static std::shared_ptr<Texture> Solid(int width, int height, const Color& c, std::string name = "solid");
    /// A texture that cameras draw into (Camera::targetTexture) and that can be drawn like any
    /// other; its pixels live on the GPU only (Pixels() is empty).
    static std::shared_ptr<Texture> CreateRenderTarget(std::string name, int width, int height);
    bool IsRenderTarget() const { return renderTarget_; }

private:
    int width_, height_;
    TextureFormat format_;
    bool renderTarget_ = false;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

/// A rectangle of a texture shown as a flat picture, with its pivot and its size in the world.
class Sprite final : public Object {
public:
    Sprite(std::string name, TexturePtr texture, float x, float y, float width, float height,
           Vector2 pivot = Vector2(0.5f), float pixelsPerUnit = 100.0f);
    /// A sprite showing the whole texture.
    static std::shared_ptr<Sprite> FromTexture(TexturePtr texture, float pixelsPerUnit = 100.0f);

    const TexturePtr& GetTexture() const { return texture_; }
    /// Pixel rectangle in the texture (x, y from the bottom left).
    float X() const { return x_; }
    float Y() const { return y_; }
    float PixelWidth() const { return w_; }
    float PixelHeight() const { return h_; }
    /// Texture coordinates of the bottom-left and top-right corners.
    Vector2 UvMin() const;
    Vector2 UvMax() const;
    /// Size in world units (pixels / pixelsPerUnit).
    Vector2 WorldSize() const { return Vector2(w_, h_) / ppu_; }
    /// The point the sprite is placed at, in [0, 1] of its rectangle from the bottom left.
    const Vector2& Pivot() const { return pivot_; }

private:
    TexturePtr texture_;
    float x_, y_, w_, h_;
    Vector2 pivot_;
    float ppu_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace Engine
