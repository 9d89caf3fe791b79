#pragma once
// Named materials that content refers to by name ("Skin_Orange"). The library starts with a bright
// casual palette; a materials file can add or replace entries.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ContentAssets.h"
#include "platform/render/Material.h"

namespace Engine {

class MaterialLibrary {
public:
    /// The process's library, filled with the built-in palette on first use.
    static MaterialLibrary& Default();

    /// The material of that name (shared: every user sees changes), or null.
    MaterialPtr Get(std::string_view name) const;
    /// Adds `material` under its name, replacing an entry of that name.
    void Add(MaterialPtr material);
    /// Names in alphabetical order.
    std::vector<std::string> Names() const;
    /// The name `material` is listed under, or empty when it is not in the library.
    std::string NameOf(const Material* material) const;

    /// The image at `path`, read once and shared by every material that names it.
    TexturePtr LoadTexture(const std::string& path, std::string* error = nullptr) const;

    /// Reads {"Name": {material fields}, ...}; a "material" key inside an entry starts it from that
    /// library entry. Textures are paths relative to `baseDirectory`. Stops at the first bad entry.
    Result<void> Load(const Json& json, const std::string& baseDirectory, const std::string& file);

private:
    std::map<std::string, MaterialPtr, std::less<>> materials_;
    mutable std::map<std::string, TexturePtr> textures_;
};

/// Builds a material from content: a library name, or an object of material fields, optionally
/// based on a library entry ({"material": "Skin_Orange", "color": "#FFAA00"}). Library names
/// give the shared material itself; objects give a new material.
Result<MaterialPtr> ReadMaterial(const Json& value, const MaterialLibrary& library, const std::string& baseDirectory);
/// The content form of a material: its library name, or an object of its fields.
Json WriteMaterial(const Material& material, const MaterialLibrary& library);

/// Parses a colour written as [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
bool ParseColor(const Json& value, Color& out);

}  // namespace Engine
