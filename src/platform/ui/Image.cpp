/*
 * Turns an image element into quads in a draw list, working in screen pixels. Paint takes the
 * frame's rectangle, picks the picture and its UVs, fits the aspect, cuts the result for the fill
 * and emits either one quad or a rounded panel. The panel's corners are cut from a single disc
 * texture that is generated on first use and then shared by later calls.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

const TexturePtr& RoundedCornerTexture() {
    static const TexturePtr disc = [] {
        constexpr int kSize = 64;
        auto t = std::make_shared<Texture>("ui rounded corner", kSize, kSize);
        const float r = kSize * 0.5f;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Distances are taken from pixel centres, so the disc is symmetric: column 0 gives
                // dx = -31.5 and column 63 gives +31.5.
                const float dx = x + 0.5f - r, dy = y + 0.5f - r;
                // One pixel of soft edge keeps the corners smooth when drawn near texture size.
                const float a = Clamp01(r - std::sqrt(dx * dx + dy * dy) + 0.5f);
                t->SetPixel(x, y, {1, 1, 1, a});
            }
        }
        t->MarkChanged();
        return t;
    }();
    return disc;
}

void AddRoundedRect(DrawList2D& list, const Rect& r, float radius, const Color& c) {
    // Corners may meet but not overlap: a 100 x 20 panel with radius 30 gets 10, which leaves the
    // middle row with no height.
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    if (radius <= 0.5f) {
        list.AddRect(r, c);
        return;
    }
    // Nine quads: the corners from the disc's quarters, the rest from its solid middle.
    const TexturePtr& tex = RoundedCornerTexture();
    const float xs[4] = {r.x, r.x + radius, r.XMax() - radius, r.XMax()};
    const float ys[4] = {r.y, r.y + radius, r.YMax() - radius, r.YMax()};
    // Used for both axes. The middle cells run from 0.5 to 0.5, so they stretch the line through
    // the disc's centre and stay solid up to the panel's edge.
    const float us[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
            list.AddImage(tex, cell, {us[col], us[row]}, {us[col + 1], us[row + 1]}, c);
        }
    }
}

void Image::Paint(DrawList2D& list, const RectFrame& frame, float groupAlpha) {
    const Color c = DrawColor(groupAlpha);
    if (c.a <= 0.0f) return;
    Rect r = frame.ScreenRect();
    const TexturePtr* tex = nullptr;
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    Vector2 pictureSize{0, 0};
    if (sprite && sprite->GetTexture()) {
        tex = &sprite->GetTexture();
        uvMin = sprite->UvMin();
        uvMax = sprite->UvMax();
        pictureSize = {sprite->PixelWidth(), sprite->PixelHeight()};
    } else if (texture) {
        tex = &texture;
        pictureSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    }
    // The size checks keep the division valid. A 200 x 100 picture in a 100 x 100 rectangle gets
    // fit 0.5, becomes 100 x 50 and moves by 25 in y. This precedes the fill, which therefore cuts
    // the fitted picture and not the whole element.
    if (preserveAspect && tex && pictureSize.x > 0 && pictureSize.y > 0 && r.width > 0 && r.height > 0) {
        const float fit = std::min(r.width / pictureSize.x, r.height / pictureSize.y);
        const Vector2 size = pictureSize * fit;
        r = {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
    }
    const float fill = Clamp01(fillAmount);
    if (fill <= 0.0f) return;
    // Width and u span shrink together, so the picture is cropped and not squeezed: u from 0.5 to
    // 1 at fill 0.25 ends at 0.625.
    if (fill < 1.0f) {
        r.width *= fill;
        uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * fill;
    }
    if (tex) {
        list.AddImage(*tex, r, uvMin, uvMax, c);
    } else if (cornerRadius > 0.0f) {
        // The radius goes from canvas units to pixels by the smaller scale; fabs is needed because
        // a mirrored element has a negative one.
        AddRoundedRect(list, r, cornerRadius * std::min(std::fabs(frame.scale.x), std::fabs(frame.scale.y)), c);
    } else {
        list.AddRect(r, c);
    }
}

void Image::DescribeFields(FieldVisitor& v) {
    Graphic::DescribeFields(v);
    v("sprite", sprite);
    v("texture", texture);
    v("cornerRadius", cornerRadius);
    v("preserveAspect", preserveAspect);
    v("fillAmount", fillAmount);
}

}  // namespace Engine::Ui
