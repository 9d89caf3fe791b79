#pragma once
// How content writes render assets, read by RenderAssetResolver (added to the content database):
//
//   mesh      "sphere"  or  {"mesh": "sphere", "radius": 0.5, "segments": 24, "rings": 16}
//             kinds: sphere, capsule, box, roundedBox, cylinder, plane, quad, torus, tube; keys: size
//             ([x, y, z]; plane [x, z]; quad [x, y]), radius, innerRadius (torus: its ring's
//             thickness; tube: its hole), height, segments, rings, and "shared": false for a
//             private copy (equal parameters otherwise share one mesh); segments and rings are
//             whole numbers 0..256 (the generators raise small ones to their minimum)
//   material  "Skin_Orange" (a MaterialLibrary name)  or  {"material": "Skin_Orange", "color": "#FFAA00"}
//             or {"color": [1, 0, 0], "shading": "unlit", ...} (see ReadMaterial)
//   texture   "textures/coin.png" (relative to the content directory), or a render target shared by
//             name: {"renderTarget": "Preview", "size": [256, 256]} (each side 1..8192)
//   sprite    "textures/coin.png"  or  {"texture": "...", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//             "pixelsPerUnit": 100}
//   font      "DejaVuSans", "DejaVuSans-Bold" or a .ttf path, optionally {"font": ..., "size": 64}
// `null` leaves any of them empty.
#include <map>
#include <memory>
#include <string>

#include "platform/engine/ContentAssets.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/render/Font.h"
#include "platform/render/MaterialLibrary.h"

namespace Engine {

class ComponentRegistry;
class ContentDatabase;

/// Reads a mesh value (see above) into a shape; false with `error` when it is not one.
bool ParseMeshShape(const Json& value, MeshShape& shape, bool& shared, std::string& error);
/// The content form of a shape.
Json WriteMeshShape(const MeshShape& shape);

class RenderAssetResolver final : public AssetResolver {
public:
    /// Paths are relative to `baseDirectory`; names come from `library`.
    explicit RenderAssetResolver(std::string baseDirectory, MaterialLibrary& library = MaterialLibrary::Default());

    bool Handles(const CustomField& field) const override;
    Result<void> Read(const Json& value, CustomField& field) override;
    Json Write(const CustomField& field) const override;

    /// The generated mesh for a mesh value, or the reason it is not one.
    Result<MeshPtr> ResolveMesh(const Json& value);
    Result<MaterialPtr> ResolveMaterial(const Json& value);
    Result<TexturePtr> ResolveTexture(const Json& value);
    Result<SpritePtr> ResolveSprite(const Json& value);
    Result<FontPtr> ResolveFont(const Json& value);

private:
    std::string base_;
    MaterialLibrary& library_;
    std::map<const Mesh*, MeshShape> shapes_;  // how each mesh handed out was made, for Write
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, TexturePtr> targets_;
    std::map<std::string, FontPtr> fonts_;
};

/// Registers every render component type for content (MeshFilter, MeshRenderer,
/// SkinnedMeshRenderer, SpriteRenderer, TextLabel3D, ParticleBurst, Camera, Light, Environment).
void RegisterRenderComponents(ComponentRegistry& registry);
/// Adds a RenderAssetResolver for the database's directory, and reads its materials.json into the
/// default library when the file is there.
Result<void> AddRenderAssets(ContentDatabase& content);

}  // namespace Engine
