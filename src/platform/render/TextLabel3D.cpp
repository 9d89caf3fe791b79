/*
 * Turns a string into positioned glyph quads in local space. Layout splits the text at newlines,
 * places a baseline for each line and moves a pen along it, while Size measures the same block
 * without making quads. Both take the font from GetFont and scale its pixel metrics to fontSize,
 * so a change to line splitting or block height must be made in both.
 */
#include "platform/render/TextLabel3D.h"

#include <string_view>

#include "platform/render/RenderWorld.h"

namespace Engine {

FontPtr TextLabel3D::GetFont() const { return font ? font : Font::Default(bold); }

void TextLabel3D::Layout(std::vector<LabelQuad>& out) const {
    out.clear();
    const FontPtr f = GetFont();
    if (!f || text.empty()) return;
    const float scale = fontSize / f->PixelHeight();
    const float lineHeight = f->LineHeight() * scale;
    const std::string_view all(text);
    std::size_t lines = 1;
    for (char c : all) lines += c == '\n';
    // The block is centred vertically: first baseline below the top by the ascent.
    const float blockHeight = (f->Ascent() - f->Descent()) * scale + lineHeight * static_cast<float>(lines - 1);
    // With a scaled ascent of 0.8 and descent of -0.2, one line is 1.0 high and its baseline lies
    // at 0.5 - 0.8 = -0.3.
    float baseline = blockHeight * 0.5f - f->Ascent() * scale;
    std::size_t start = 0;
    // The <= lets a trailing newline yield a last empty line, matching the count above; start then
    // becomes size + 1 and ends the loop.
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        const float width = f->MeasureWidth(line, fontSize);
        float pen = alignment == TextAlignment::Left ? 0.0f : (alignment == TextAlignment::Center ? -width * 0.5f : -width);
        // DecodeUtf8 advances i itself, so skipping a missing glyph still makes progress.
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = f->GetGlyph(DecodeUtf8(line, i));
            if (!g) continue;
            // Glyphs with an empty box, such as a space, need no quad but still move the pen.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                out.push_back({{pen + g->x0 * scale, baseline + g->y0 * scale},
                               {pen + g->x1 * scale, baseline + g->y1 * scale},
                               g->uvMin,
                               g->uvMax});
            }
            pen += g->advance * scale;
        }
        baseline -= lineHeight;
        start = end + 1;
    }
}

Vector2 TextLabel3D::Size() const {
    const FontPtr f = GetFont();
    // Empty text has size zero, not the height of one line.
    if (!f || text.empty()) return Vector2(0);
    const float scale = fontSize / f->PixelHeight();
    float width = 0;
    std::size_t lines = 0, start = 0;
    const std::string_view all(text);
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        width = std::max(width, f->MeasureWidth(all.substr(start, end - start), fontSize));
        ++lines;
        start = end + 1;
    }
    return {width, (f->Ascent() - f->Descent()) * scale + f->LineHeight() * scale * static_cast<float>(lines - 1)};
}

void TextLabel3D::DescribeFields(FieldVisitor& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("bold", bold);
    v("faceCamera", faceCamera);
    v("font", font);
    v("shadowColor", shadowColor);
    v("shadowOffset", shadowOffset);
}

void TextLabel3D::OnActivated() { RenderWorld::Add(RenderWorld::Get().labels, this); }
void TextLabel3D::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().labels, this); }

}  // namespace Engine
