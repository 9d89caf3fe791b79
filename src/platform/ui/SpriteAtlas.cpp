/*
 * Stores sprites by index and atlases by name in a shared registry, and paints a built-in set of
 * icons in code. For each pixel, a signed distance to a shape becomes coverage through Cover, and
 * Blend lays that shape over the ones drawn before it. The built-in atlas is made on the first
 * call to Default, which Find also uses as its fallback. The registry shares ownership, so an
 * atlas removed from it lives on while others hold it.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine::Ui {

namespace {

// The transparent comparator std::less<> lets find take a string_view without building a
// std::string.
std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases;
    return atlases;
}

constexpr int kIcon = 64;

// Coverage of a shape given its signed distance in pixels (negative inside), one pixel of soft edge.
float Cover(float distance) { return Clamp01(0.5f - distance); }

// Source-over blend of colour `c` with coverage `a` onto the pixel.
void Blend(Texture& t, int x, int y, const Color& c, float a) {
    if (a <= 0.0f) return;
    const Color d = t.GetPixel(x, y);
    const float sa = c.a * a;
    const float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f) return;
    // Colours are stored without alpha multiplied in, hence the division by outA. Half-covered
    // white over opaque red gives alpha 1 and green 0.5; over a transparent pixel the new colour
    // is kept whole and only alpha drops.
    const auto mix = [&](float s, float dst) { return (s * sa + dst * d.a * (1.0f - sa)) / outA; };
    t.SetPixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

float RoundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // Measures against the box shrunk by the corner radius, which is subtracted again at the end
    // to round the corners. For half sizes 30 and 19 and radius 5, the centre gives -25 and -14;
    // the larger one less 5 is -19, the distance to the nearest edge.
    const float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void DrawCoin(Texture& t, int x0) {
    const float c = kIcon * 0.5f;
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = std::sqrt((px - c) * (px - c) + (py - c) * (py - c));
            // Paint order matters from here: the face of radius 25 covers the rim disc of radius
            // 30 and leaves a band 5 pixels wide.
            Blend(t, x0 + x, y, {0.80f, 0.52f, 0.05f, 1}, Cover(d - 30.0f));           // rim
            Blend(t, x0 + x, y, {1.00f, 0.80f, 0.15f, 1}, Cover(d - 25.0f));           // face
            // The absolute value turns a disc into a ring, here between radii 16 and 20.
            Blend(t, x0 + x, y, {0.90f, 0.62f, 0.08f, 1}, Cover(std::fabs(d - 18.0f) - 2.0f));  // inner ring
            Blend(t, x0 + x, y, {1.00f, 0.95f, 0.60f, 0.8f}, Cover(std::sqrt((px - 24) * (px - 24) + (py - 42) * (py - 42)) - 5.0f));
        }
    }
}

void DrawBanknote(Texture& t, int x0) {
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The second box is 4 pixels smaller on each side, so this one remains visible as a
            // border. The two discs below leave a ring of 3 pixels in the same way.
            Blend(t, x0 + x, y, {0.12f, 0.50f, 0.22f, 1}, Cover(RoundedBoxDistance(px, py, 32, 32, 30, 19, 5)));
            Blend(t, x0 + x, y, {0.35f, 0.78f, 0.42f, 1}, Cover(RoundedBoxDistance(px, py, 32, 32, 26, 15, 3)));
            const float d = std::sqrt((px - 32) * (px - 32) + (py - 32) * (py - 32));
            Blend(t, x0 + x, y, {0.12f, 0.50f, 0.22f, 1}, Cover(d - 9.0f));
            Blend(t, x0 + x, y, {0.35f, 0.78f, 0.42f, 1}, Cover(d - 6.0f));
        }
    }
}

void DrawPlaySign(Texture& t, int x0) {
    for (int y = 0; y < kIcon; ++y) {
        for (int x = 0; x < kIcon; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            Blend(t, x0 + x, y, {0.90f, 0.20f, 0.25f, 1}, Cover(RoundedBoxDistance(px, py, 32, 32, 30, 22, 8)));
            // Triangle (24, 18), (24, 46), (46, 32): inside all three edges (signed distances).
            const float len = std::sqrt(14.0f * 14.0f + 22.0f * 22.0f);
            // Each value is negative on the inner side of one edge, and their maximum is negative
            // only inside all three. Dividing by len turns the slanted ones into pixels: at (32,
            // 32) they are -8, -7.5 and -7.5, so the pixel is fully covered.
            const float e1 = 24.0f - px;
            const float e2 = ((px - 24.0f) * 14.0f + (py - 46.0f) * 22.0f) / len;
            const float e3 = ((px - 24.0f) * 14.0f - (py - 18.0f) * 22.0f) / len;
            Blend(t, x0 + x, y, {1, 1, 1, 1}, Cover(std::max({e1, e2, e3})));
        }
    }
}

std::shared_ptr<SpriteAtlas> MakeDefault() {
    auto atlas = std::make_shared<SpriteAtlas>("Default");
    auto tex = std::make_shared<Texture>("ui icons", kIcon * 3, kIcon);
    // Transparent white, so filtering at the edges does not darken them.
    for (std::size_t i = 0; i < tex->Pixels().size(); i += 4) tex->Pixels()[i + 3] = 0;
    // Each painter gets the left column of its own 64-pixel cell: 0, 64 and 128. The sprite
    // rectangles below use the same offsets, so the names must stay in this drawing order.
    DrawCoin(*tex, 0);
    DrawBanknote(*tex, kIcon);
    DrawPlaySign(*tex, kIcon * 2);
    tex->MarkChanged();
    const char* names[] = {"coin", "money", "video"};
    for (int i = 0; i < 3; ++i) {
        atlas->Add(std::make_shared<Sprite>(names[i], tex, static_cast<float>(i * kIcon), 0.0f, static_cast<float>(kIcon),
                                            static_cast<float>(kIcon)));
    }
    return atlas;
}

}  // namespace

// Appending keeps earlier indices valid. A null sprite is accepted and takes up an index; Get
// returns null for it and IndexOf skips it.
int SpriteAtlas::Add(SpritePtr sprite) {
    sprites_.push_back(std::move(sprite));
    ++version_;
    return static_cast<int>(sprites_.size()) - 1;
}

const Sprite* SpriteAtlas::Get(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sprites_.size()) return nullptr;
    return sprites_[static_cast<std::size_t>(index)].get();
}

// With duplicate names the lowest index wins.
int SpriteAtlas::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i] && sprites_[i]->Name() == name) return static_cast<int>(i);
    }
    return -1;
}

void SpriteAtlas::Register(std::shared_ptr<SpriteAtlas> atlas) {
    if (!atlas) return;
    std::string name = atlas->Name();
    // An atlas already registered under this name is replaced.
    Registry()[std::move(name)] = std::move(atlas);
}

void SpriteAtlas::Unregister(std::string_view name) {
    auto& reg = Registry();
    if (auto it = reg.find(name); it != reg.end()) reg.erase(it);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Find(std::string_view name) {
    if (name.empty()) return Default();
    auto& reg = Registry();
    // The registry is asked before the built-in fallback, so an atlas registered as "Default" is
    // found under that name, while an empty name goes straight to the built-in one.
    if (auto it = reg.find(name); it != reg.end()) return it->second;
    if (name == "Default") return Default();
    return nullptr;
}

const std::shared_ptr<SpriteAtlas>& SpriteAtlas::Default() {
    static const std::shared_ptr<SpriteAtlas> atlas = [] {
        auto a = MakeDefault();
        // emplace does not overwrite, so an atlas registered earlier under the same name keeps its
        // place. The static pointer keeps the built-in atlas alive even after Unregister.
        Registry().emplace(a->Name(), a);
        return a;
    }();
    return atlas;
}

}  // namespace Engine::Ui

