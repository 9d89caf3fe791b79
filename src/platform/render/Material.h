#pragma once
// How a surface looks: colour, texture and shading. Materials are shared assets: every renderer
// that holds the same material changes with it; RendererComponent::GetMaterial() makes a private
// copy for one renderer (for colour tweens).
#include <memory>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"

namespace Engine {

/// Lit: soft wrap lighting from the one directional light, sky/ground ambient and a rim.
/// Unlit: the colour as it is (still fogged unless `fog` is off).
enum class ShadingMode : std::int32_t { Lit, Unlit };
/// Opaque surfaces write depth and draw first; Transparent blends by alpha; Additive adds light.
enum class BlendMode : std::int32_t { Opaque, Transparent, Additive };

template <>
struct EnumNames<ShadingMode> {
    static constexpr const char* names[] = {"lit", "unlit"};
};
template <>
struct EnumNames<BlendMode> {
    static constexpr const char* names[] = {"opaque", "transparent", "additive"};
};

class Material final : public Object {
public:
    explicit Material(std::string name = "Material") : Object(std::move(name)) {}

    /// Multiplies the texture and the vertex colours; alpha matters for Transparent.
    Color color{1, 1, 1, 1};
    /// Null draws the plain colour.
    TexturePtr mainTexture;
    /// UV transform: uv * scale + offset.
    Vector2 textureScale{1, 1};
    Vector2 textureOffset{0, 0};
    ShadingMode shading = ShadingMode::Lit;
    BlendMode blend = BlendMode::Opaque;
    /// Draw both sides (leaves, flat cut-outs).
    bool doubleSided = false;
    /// Draw the triangles' edges only (the slicing demo's wireframe view).
    bool wireframe = false;
    /// Fades into the sky colour with distance.
    bool fog = true;
    /// Light wrapped around the terminator, 0 (hard lambert) to 1 (almost flat); soft look at 0.5.
    float wrap = 0.5f;
    /// Strength of the bright edge seen at grazing angles, 0 to 1.
    float rim = 0.25f;
    /// Transparent and additive surfaces fade out over this distance (world units) in front of the
    /// opaque surface behind them (soft water edges), where the camera keeps a depth texture; 0: off.
    float depthFade = 0.0f;
    /// Added after lighting (glows, flashes); alpha unused.
    Color emission{0, 0, 0, 0};

    /// A copy with its own identity (same texture object).
    std::shared_ptr<Material> Clone(std::string name = {}) const;

    /// Fields as written in material files (the texture is a path, read by MaterialLibrary).
    void DescribeFields(FieldVisitor& v);
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace Engine

namespace Engine {
/// Material and texture fields in content are read by the render module's asset resolver.
template <>
struct CustomFieldType<MaterialPtr> {
    static constexpr const char* name = "Material";
};
template <>
struct CustomFieldType<TexturePtr> {
    static constexpr const char* name = "Texture";
};
template <>
struct CustomFieldType<SpritePtr> {
    static constexpr const char* name = "Sprite";
};
}  // namespace Engine
