#pragma once
// A list of 2D quads in screen pixels (origin bottom left, y up), with textures and clip
// rectangles. The UI fills one each frame; the renderer draws it over the 3D image, in order.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace Engine {

struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    /// RGBA, 8 bits each, red in the lowest byte.
    std::uint32_t color;
};

/// A run of indices drawn with one texture inside one clip rectangle.
struct DrawCommand2D {
    TexturePtr texture;
    Rect clip;
    bool clipped = false;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// Packs a colour into Vertex2D::color.
std::uint32_t PackColor(const Color& c);

class DrawList2D {
public:
    /// Empties the list, keeping its memory (call once a frame).
    void Clear();
    bool Empty() const { return indices_.empty(); }

    /// Restricts what follows to `clip` (intersected with the current clip unless `intersect` is false).
    void PushClipRect(const Rect& clip, bool intersect = true);
    void PopClipRect();

    /// A solid rectangle.
    void AddRect(const Rect& r, const Color& c);
    /// A textured rectangle; uvMin at its bottom-left corner, uvMax at the top right.
    void AddImage(const TexturePtr& texture, const Rect& r, const Vector2& uvMin, const Vector2& uvMax, const Color& tint);
    /// Any four corners (counter-clockwise from bottom left) with their texture coordinates.
    void AddQuad(const TexturePtr& texture, const Vector2 corners[4], const Vector2 uvs[4], const Color& tint);
    /// One line of UTF-8 text with its pen starting at `baselineLeft`; returns the advance width, pixels.
    float AddText(const Font& font, std::string_view utf8, const Vector2& baselineLeft, float fontSize, const Color& c);

    const std::vector<Vertex2D>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<DrawCommand2D>& Commands() const { return commands_; }

private:
    DrawCommand2D& CommandFor(const TexturePtr& texture);

    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand2D> commands_;
    std::vector<Rect> clipStack_;
};

}  // namespace Engine
