/*
 * Turns the sprites, labels and playing particle bursts of RenderWorld into one vertex stream and
 * draws it with few texture changes. Build collects them as items, sorts them far to near and has
 * WriteItem emit quads through Push, which groups them into spans of one texture. Order then
 * assigns the spans to runs, fills in each vertex's texture slot and writes the indices; Draw
 * uploads the result and issues one call per run. Init must come before Draw, and Build before
 * Draw for each camera, since the vectors hold one camera's data at a time.
 */
#include "platform/render/WorldQuadPass.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/BlendState.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace Engine {

void WorldQuadPass::Init() {
    buffers_.Create();
    glEnableVertexAttribArray(0);
    // Locations 0 to 3 and their types must match the inputs of kWorldQuadVertex, and the offsets
    // follow Vertex, so a change to one needs the others changed too.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: the four packed bytes reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, slot)));
    glBindVertexArray(0);

    // A soft round dot for particles: full in the middle, fading to nothing at the rim.
    softDot_ = std::make_shared<Texture>("particle dot", 64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixel centres are mapped to -1 to 1, so r is 0 in the middle and 1 at the edge of
            // the square.
            const float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Opaque up to r = 2/3, then a smoothstep down to 0 at r = 1. At r = 5/6, a is 0.5 and
            // the alpha is 0.25 * 2 = 0.5. Corners have r above 1 and clamp to 0.
            const float a = Clamp01((1.0f - r) * 3.0f);
            softDot_->SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
        }
    }
}

void WorldQuadPass::Release() {
    buffers_.Release();
}

// Corners run round the quad from the uvMin corner; Order's index pattern relies on that and on
// four vertices per quad. The slot is written as 0 and set by Order once the run is known.
void WorldQuadPass::Push(const Texture* tex, const TexturePtr& keep, const Vector3 corners[4], const Vector2& uvMin, const Vector2& uvMax,
                         std::uint32_t color) {
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    const std::uint32_t object = static_cast<std::uint32_t>(writing_);
    // A new item starts a new span even with the same texture, so that each object is tested for
    // overlap by its own rectangle.
    if (spans_.empty() || spans_.back().texture != tex || spans_.back().order != object) {
        spans_.push_back({tex, keep, base, 0, object, 0});
    }
    vertices_.push_back({corners[0], uvMin, color, 0});
    vertices_.push_back({corners[1], {uvMax.x, uvMin.y}, color, 0});
    vertices_.push_back({corners[2], uvMax, color, 0});
    vertices_.push_back({corners[3], {uvMin.x, uvMax.y}, color, 0});
    spans_.back().count += 4;
}

void WorldQuadPass::Build(const Camera& cam, const Vector3& eye, const Matrix4x4& viewProj) {
    items_.clear();
    vertices_.clear();
    indices_.clear();
    spans_.clear();
    runs_.clear();
    const RenderWorld& world = RenderWorld::Get();
    const Quaternion camRot = cam.GetTransform().Rotation();
    // Depth along the view, not distance: a caption lying just in front of a wide board is
    // nearer the camera than the board's centre even when it sits off to the side.
    const Vector3 camForward = camRot * Vectors::Forward;
    const auto depthOf = [&](const Component& c) { return glm::dot(c.GetTransform().Position() - eye, camForward); };
    // Each sortingOrder step brings a sprite 0.001 nearer, enough to settle sprites at the same
    // depth but not to pass one clearly in front.
    const auto spriteDepth = [&](const SpriteRenderer& s) { return depthOf(s) - 1e-3f * static_cast<float>(s.sortingOrder); };
    const auto add = [&](Item::Kind kind, Component* c, float depth) {
        items_.push_back({kind, c, depth, static_cast<std::uint32_t>(items_.size())});
    };
    for (SpriteRenderer* s : world.sprites) add(Item::Kind::Sprite, s, spriteDepth(*s));
    for (TextLabel3D* l : world.labels) {
        if (l->text.empty()) continue;
        // Text printed on a sprite sorts just in front of that sprite: measured at its own origin,
        // a caption at the far end of a row would sort behind the row once the camera turns.
        const SpriteRenderer* backing = l->GetGameObject().GetComponentInParent<SpriteRenderer>();
        // Half a sortingOrder step: a caption on a sprite of order 0 sorts 0.0005 nearer than it,
        // yet still behind a sprite of order 1 at the same depth.
        add(Item::Kind::Label, l, backing ? spriteDepth(*backing) - 5e-4f : depthOf(*l));
    }
    for (ParticleBurst* p : world.particles) {
        if (p->IsPlaying()) add(Item::Kind::Particles, p, depthOf(*p));
    }
    // Far to near; the order breaks ties, as std::stable_sort would allocate.
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance || (a.distance == b.distance && a.order < b.order); });
    // The loop counter is a member because Push reads it to tell which item a quad belongs to.
    for (writing_ = 0; writing_ < items_.size(); ++writing_) WriteItem(items_[writing_], camRot);
    Order(viewProj);
}

void WorldQuadPass::WriteItem(const Item& item, const Quaternion& camRot) {
    if (item.kind == Item::Kind::Sprite) {
        const auto& s = *static_cast<SpriteRenderer*>(item.component);
        Vector2 lo, hi;
        s.LocalRect(lo, hi);
        const Matrix4x4 m = s.GetTransform().LocalToWorldMatrix();
        const Vector3 c[4] = {TransformPoint(m, {lo.x, lo.y, 0}), TransformPoint(m, {hi.x, lo.y, 0}), TransformPoint(m, {hi.x, hi.y, 0}),
                              TransformPoint(m, {lo.x, hi.y, 0})};
        Vector2 uvMin = s.sprite ? s.sprite->UvMin() : Vector2(0), uvMax = s.sprite ? s.sprite->UvMax() : Vector2(1);
        // Swapping the texture coordinates mirrors the picture while the corners stay where they
        // are.
        if (s.flipX) std::swap(uvMin.x, uvMax.x);
        if (s.flipY) std::swap(uvMin.y, uvMax.y);
        const TexturePtr& tex = s.sprite && s.sprite->GetTexture() ? s.sprite->GetTexture() : Texture::White();
        Push(tex.get(), tex, c, uvMin, uvMax, PackColor(s.color));
    } else if (item.kind == Item::Kind::Label) {
        const auto& l = *static_cast<TextLabel3D*>(item.component);
        const FontPtr font = l.GetFont();
        if (!font) return;
        l.Layout(labelQuads_);
        const Transform& t = l.GetTransform();
        const std::uint32_t color = PackColor(l.color);
        Matrix4x4 m = t.LocalToWorldMatrix();
        // Only the rotation is replaced by the camera's; position and scale still come from the
        // transform.
        if (l.faceCamera) m = TRS(t.Position(), camRot, t.LossyScale());
        const auto push = [&](Vector2 offset, std::uint32_t packed) {
            for (const LabelQuad& q : labelQuads_) {
                const Vector2 a = q.min + offset, b = q.max + offset;
                const Vector3 c[4] = {TransformPoint(m, {a.x, a.y, 0}), TransformPoint(m, {b.x, a.y, 0}), TransformPoint(m, {b.x, b.y, 0}),
                                      TransformPoint(m, {a.x, b.y, 0})};
                Push(font->Atlas().get(), font->Atlas(), c, q.uvMin, q.uvMax, packed);
            }
        };
        // The shadow goes first so the text is blended over it. Its alpha is multiplied by the
        // label's, so both fade together, and its offset grows with the font size.
        if (l.shadowColor.a > 0.0f) {
            Color shadow = l.shadowColor;
            shadow.a *= l.color.a;
            push(l.shadowOffset * l.fontSize, PackColor(shadow));
        }
        push(Vector2(0), color);
    } else {
        const auto& p = *static_cast<ParticleBurst*>(item.component);
        const Vector3 scale = p.GetTransform().LossyScale();
        // The largest absolute axis keeps particles square under uneven or mirrored scale: with
        // scale (1, -3, 2) and size 0.2, half is 0.3. Positions are used as they are, without the
        // transform.
        const float k = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
        const Vector3 camRight = camRot * Vectors::Right, camUp = camRot * Vectors::Up;
        const auto& list = p.Particles();
        for (std::size_t i = 0; i < p.AliveCount(); ++i) {
            const Particle& q = list[i];
            const float half = q.size * k * 0.5f;
            if (half <= 0.0f) continue;
            Color c = q.color;
            if (p.fadeOut) c.a *= 1.0f - Clamp01(q.age / q.lifetime);
            const Vector3 r = camRight * half, u = camUp * half;
            const Vector3 corners[4] = {q.position - r - u, q.position + r - u, q.position + r + u, q.position - r + u};
            Push(softDot_.get(), softDot_, corners, Vector2(0), Vector2(1), PackColor(c));
        }
    }
}

int WorldQuadPass::Run::SlotFor(const Texture* texture) const {
    for (int k = 0; k < used; ++k) {
        if (textures[k] == texture) return k;
    }
    return used < kQuadTextureSlots ? used : -1;
}

// Vertices stay where Push put them; only the indices are reordered. Blending needs overlapping
// objects to keep their far-to-near order, which is why a span may join an earlier run only
// through merge_.
void WorldQuadPass::Order(const Matrix4x4& viewProj) {
    merge_.Clear();
    for (std::uint32_t i = 0; i < spans_.size(); ++i) {
        Span& s = spans_[i];
        // Replaces the item number with the span's own position, a unique key that keeps the
        // drawing order in the sort below.
        s.order = i;
        if (merging) {
            corners_.clear();
            for (std::uint32_t v = s.first; v < s.first + s.count; ++v) corners_.push_back(vertices_[v].position);
            // Room for the GPU's rounding: about a pixel of a 1000-pixel view.
            const ScreenRect rect = ScreenRect::OfPoints(viewProj, corners_.data(), corners_.size()).Grown(2e-3f);
            // The callback rejects runs whose slots are all taken by other textures, so SlotFor
            // below does not return -1 for the run chosen.
            s.run = merge_.Place(rect, [&](std::uint32_t run) { return runs_[run].SlotFor(s.texture) >= 0; });
        } else {
            // Without merging a run holds a single texture, so comparing slot 0 of the last run is
            // enough.
            const bool same = !runs_.empty() && runs_.back().textures[0] == s.texture;
            s.run = static_cast<std::uint32_t>(same ? runs_.size() - 1 : runs_.size());
        }
        if (s.run == runs_.size()) runs_.push_back({{}, {}, 0, 0, 0});
        Run& run = runs_[s.run];
        const int slot = run.SlotFor(s.texture);
        // A slot equal to used means the texture is new to this run. keep holds a shared reference
        // to it until the next Build.
        if (slot == run.used) {
            run.textures[slot] = s.texture;
            run.keep[slot] = s.keep;
            ++run.used;
        }
        for (std::uint32_t v = s.first; v < s.first + s.count; ++v) vertices_[v].slot = static_cast<float>(slot);
        // Four vertices become six indices: a span of 5 quads has 20 vertices and adds 30.
        run.count += s.count / 4 * 6;
    }
    // Running totals give each run its place in the index buffer. They hold only because the sort
    // below puts the spans in run order before the indices are written.
    std::uint32_t next = 0;
    for (Run& r : runs_) {
        r.first = next;
        next += r.count;
    }
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.run < b.run || (a.run == b.run && a.order < b.order); });
    for (const Span& s : spans_) {
        for (std::uint32_t q = s.first; q < s.first + s.count; q += 4) {
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(q + i);
        }
    }
}

void WorldQuadPass::Draw(GpuAssets& assets, const QuadProgram& program, RenderStats& stats) {
    if (indices_.empty()) return;
    glUseProgram(program.id);
    buffers_.Upload(vertices_.data(), vertices_.size() * sizeof(Vertex), indices_);
    // Sprites can be seen from behind or mirrored by a negative scale, so neither winding may be
    // dropped.
    glDisable(GL_CULL_FACE);
    ApplyBlend(BlendMode::Transparent);
    for (const Run& r : runs_) {
        for (int k = 0; k < kQuadTextureSlots; ++k) {
            glActiveTexture(GL_TEXTURE0 + k);
            // The fragment shader samples all four textures for every pixel, so unused slots are
            // bound too, with what TextureFor gives for null.
            glBindTexture(GL_TEXTURE_2D, k < r.used ? assets.TextureFor(r.textures[k], r.keep[k]) : assets.TextureFor(nullptr, nullptr));
        }
        // The offset is in bytes, and each index takes 4.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(r.first * 4u));
        ++stats.drawCalls;
        stats.triangles += r.count / 3;
    }
    // Puts back texture unit 0, opaque blending and culling for whatever draws next.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    ApplyBlend(BlendMode::Opaque);
    glEnable(GL_CULL_FACE);
}

}  // namespace Engine
