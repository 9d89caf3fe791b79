/*
 * Collects quads into shared vertex and index arrays, split into commands wherever the texture or
 * clip changes. Rectangles, images and glyphs all end in AddQuad(), which asks CommandFor() for
 * the run to extend. The clip on top of the stack when a quad is added is stored in its command,
 * so later pushes and pops do not affect it.
 */
#include "platform/render/DrawList2D.h"

#include <cmath>

namespace Engine {

std::uint32_t PackColor(const Color& c) {
    // Clamped, then rounded to nearest: 0.5 becomes 127.5 and so 128. Red 1, green 0.5, blue 0,
    // alpha 1 packs to 0xFF0080FF.
    const auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clipStack_.clear();
}

void DrawList2D::PushClipRect(const Rect& clip, bool intersect) {
    // The stack holds clips already intersected, so the top alone is the effective clip and a pop
    // restores the one before.
    clipStack_.push_back(intersect && !clipStack_.empty() ? Rect::Intersect(clipStack_.back(), clip) : clip);
}

void DrawList2D::PopClipRect() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

DrawCommand2D& DrawList2D::CommandFor(const TexturePtr& texture) {
    // Untextured quads use the white texture, so neighbouring solid rectangles share a command.
    const TexturePtr& tex = texture ? texture : Texture::White();
    const bool clipped = !clipStack_.empty();
    const Rect clip = clipped ? clipStack_.back() : Rect{};
    if (!commands_.empty()) {
        DrawCommand2D& last = commands_.back();
        // Only the last command may be extended; joining an earlier one would change the painting
        // order.
        if (last.texture == tex && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
    }
    DrawCommand2D cmd;
    cmd.texture = tex;
    cmd.clip = clip;
    cmd.clipped = clipped;
    cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
    commands_.push_back(std::move(cmd));
    return commands_.back();
}

void DrawList2D::AddQuad(const TexturePtr& texture, const Vector2 corners[4], const Vector2 uvs[4], const Color& tint) {
    // Must come before the indices are appended, because a new command takes the current index
    // count as its start. The reference holds only until another command is added.
    DrawCommand2D& cmd = CommandFor(texture);
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    const std::uint32_t color = PackColor(tint);
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
    // Two triangles sharing the diagonal from corner 0 to corner 2. Indices count from the start
    // of the whole list: with 8 vertices present they are 8, 9, 10, 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    cmd.indexCount += 6;
}

void DrawList2D::AddImage(const TexturePtr& texture, const Rect& r, const Vector2& uvMin, const Vector2& uvMax,
                          const Color& tint) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
    const Vector2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    AddQuad(texture, corners, uvs, tint);
}

void DrawList2D::AddRect(const Rect& r, const Color& c) { AddImage(nullptr, r, Vector2(0), Vector2(1), c); }

float DrawList2D::AddText(const Font& font, std::string_view utf8, const Vector2& baselineLeft, float fontSize,
                          const Color& c) {
    const float scale = fontSize / font.PixelHeight();
    float pen = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = DecodeUtf8(utf8, i);
        const Glyph* g = font.GetGlyph(cp);
        // DecodeUtf8() has already moved i on, so skipping cannot loop forever.
        if (!g) continue;
        // Glyphs without area, such as a space, add no quad but still move the pen.
        if (g->x1 > g->x0 && g->y1 > g->y0) {
            const float x = baselineLeft.x + pen;
            const Rect r{x + g->x0 * scale, baselineLeft.y + g->y0 * scale, (g->x1 - g->x0) * scale, (g->y1 - g->y0) * scale};
            AddImage(font.Atlas(), r, g->uvMin, g->uvMax, c);
        }
        pen += g->advance * scale;
    }
    return pen;
}

}  // namespace Engine
