/*
 * Turns JSON content values into meshes, materials, textures, sprites and fonts, and turns such
 * fields back into JSON. Read picks a resolve method by the type of the field and stores the
 * result only on success; a sprite gets its texture by the same route as a texture field. The
 * resolver keeps loaded files, render targets and fonts in maps, so asking again for the same one
 * gives the same object, and it notes the shape behind each mesh it hands out so that Write can
 * describe it later. AddRenderAssets fills the material library before it adds the resolver to the
 * database.
 */
#include "platform/render/RenderAssets.h"

#include "platform/render/SkinBinding.h"

#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel3D.h"

namespace Engine {

namespace {

// Accepts a JSON number that is still finite as a float. 1e300 is valid JSON but too large for a
// float, so it is refused. `out` may already be overwritten when this returns false.
bool Number(const Json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return std::isfinite(out);
}

// More divisions than this only cost memory; content asking for millions is a mistake.
constexpr std::int64_t kMaxMeshDivisions = 256;
// Largest render target side in pixels.
constexpr float kMaxRenderTargetSide = 8192;

/// A whole number in [0, kMaxMeshDivisions]; anything else (beyond 32 bits too) is refused, not cut.
bool Divisions(const Json& v, int& out) {
    // A number written with a fraction, such as 12.0, is stored as floating point and is refused
    // here.
    if (!v.is_number_integer()) return false;
    // The range is checked at full 64-bit width, signed or unsigned as the value is stored, before
    // narrowing to int. Otherwise 4294967300 would be cut to 4 and pass.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxMeshDivisions)
                               : v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > kMaxMeshDivisions) {
        return false;
    }
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
}

// Reads an array of exactly `n` finite numbers. A bad element stops the loop with the earlier ones
// already written, so `out` counts only when this returns true.
bool Floats(const Json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!Number(v[i], out[i])) return false;
    }
    return true;
}

// Builds the kind list for error messages from the same table the parser searches, so the two
// cannot drift apart.
std::string Kinds() {
    std::string s;
    for (const char* n : EnumNames<MeshShapeKind>::names) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// Joins a relative path to the base: "content" and "textures/coin.png" give
// "content/textures/coin.png". An absolute path passes through unchanged, and with an empty base a
// relative one stays as written.
std::filesystem::path Resolve(const std::string& base, const std::string& p) {
    std::filesystem::path path(p);
    if (path.is_relative() && !base.empty()) path = std::filesystem::path(base) / path;
    return path;
}

}  // namespace

// Works in three steps: find the kind, set the defaults of that kind, then let the object's keys
// override them. Both outputs are reset first, so nothing from an earlier call remains. After a
// failure `shape` may be half filled and only `error` is meaningful.
bool ParseMeshShape(const Json& value, MeshShape& shape, bool& shared, std::string& error) {
    shape = MeshShape{};
    shared = true;
    // Points at the value itself for the bare string form and at its "mesh" entry for the object
    // form, so the checks below serve both.
    const Json* kind = &value;
    if (value.is_object()) {
        const auto it = value.find("mesh");
        if (it == value.end()) {
            error = "a mesh object needs \"mesh\": the kind (" + Kinds() + ")";
            return false;
        }
        kind = &*it;
    }
    if (!kind->is_string()) {
        error = "expected a mesh kind (" + Kinds() + ") or {\"mesh\": kind, ...}, got " + value.dump();
        return false;
    }
    const std::string name = kind->get<std::string>();
    bool known = false;
    // The index in the name table is used as the enum value, so the names must stand in enum
    // order, starting at zero. WriteMeshShape relies on the same order.
    for (std::size_t i = 0; i < std::size(EnumNames<MeshShapeKind>::names); ++i) {
        if (name == EnumNames<MeshShapeKind>::names[i]) {
            shape.kind = static_cast<MeshShapeKind>(i);
            known = true;
        }
    }
    if (!known) {
        error = "unknown mesh kind \"" + name + "\" (kinds: " + Kinds() + ")";
        return false;
    }
    // Defaults per kind, as the generator functions have them.
    switch (shape.kind) {
        case MeshShapeKind::Capsule: shape.rings = 8; break;
        case MeshShapeKind::RoundedBox: shape.radius = 0.1f; shape.rings = 4; break;
        case MeshShapeKind::Plane: shape.size = {10, 0, 10}; shape.rings = 10; break;
        case MeshShapeKind::Quad: shape.size = {1, 1, 0}; break;
        case MeshShapeKind::Torus: shape.innerRadius = 0.2f; shape.segments = 32; break;
        case MeshShapeKind::Tube: shape.innerRadius = 0.3f; shape.segments = 32; break;
        default: break;
    }
    // A bare kind name ends here with the defaults and a shared mesh.
    if (!value.is_object()) return true;
    // The kind is settled before this loop, so the order of keys in the content does not matter,
    // and "size" can be read according to the kind.
    for (const auto& [key, v] : value.items()) {
        bool ok = true;
        if (key == "mesh") continue;
        if (key == "size") {
            float f[3];
            // Two numbers fill the axes a flat shape uses: a plane with [10, 4] becomes {10, 0,
            // 4}, a quad with [2, 3] becomes {2, 3, 0}. Three numbers are accepted for every kind.
            if (shape.kind == MeshShapeKind::Plane && Floats(v, f, 2)) {
                shape.size = {f[0], 0, f[1]};
            } else if (shape.kind == MeshShapeKind::Quad && Floats(v, f, 2)) {
                shape.size = {f[0], f[1], 0};
            } else if (Floats(v, f, 3)) {
                shape.size = {f[0], f[1], f[2]};
            } else {
                ok = false;
            }
        } else if (key == "radius") {
            ok = Number(v, shape.radius);
        } else if (key == "innerRadius") {
            ok = Number(v, shape.innerRadius);
        } else if (key == "height") {
            ok = Number(v, shape.height);
        } else if (key == "segments" || key == "rings") {
            ok = Divisions(v, key == "segments" ? shape.segments : shape.rings);
            // Reports its own error so that the message can state the allowed range; the general
            // one at the end of the loop only shows the bad value.
            if (!ok) {
                error = "mesh field \"" + key + "\": expected a whole number 0.." + std::to_string(kMaxMeshDivisions) +
                        ", got " + v.dump();
                return false;
            }
        } else if (key == "shared") {
            ok = v.is_boolean();
            if (ok) shared = v.get<bool>();
        } else {
            // An unknown key is an error rather than ignored, so a misspelt field name does not
            // silently leave a default in place.
            error = "unknown mesh field \"" + key + "\" (fields: mesh, size, radius, innerRadius, height, segments, rings, shared)";
            return false;
        }
        if (!ok) {
            error = "mesh field \"" + key + "\": bad value " + v.dump();
            return false;
        }
    }
    return true;
}

// Writes the kind and only those parameters chosen for it below. Reading the result back starts
// from the defaults of the kind, so a value set on a parameter that is not listed for that kind is
// not kept.
Json WriteMeshShape(const MeshShape& s) {
    Json j = Json::object();
    j["mesh"] = EnumNames<MeshShapeKind>::names[static_cast<int>(s.kind)];
    switch (s.kind) {
        case MeshShapeKind::Sphere:
            j["radius"] = s.radius;
            j["segments"] = s.segments;
            j["rings"] = s.rings;
            break;
        case MeshShapeKind::Capsule:
            j["radius"] = s.radius;
            j["height"] = s.height;
            j["segments"] = s.segments;
            j["rings"] = s.rings;
            break;
        case MeshShapeKind::Box: j["size"] = Json::array({s.size.x, s.size.y, s.size.z}); break;
        case MeshShapeKind::RoundedBox:
            j["size"] = Json::array({s.size.x, s.size.y, s.size.z});
            j["radius"] = s.radius;
            j["rings"] = s.rings;
            break;
        case MeshShapeKind::Cylinder:
            j["radius"] = s.radius;
            j["height"] = s.height;
            j["segments"] = s.segments;
            break;
        case MeshShapeKind::Plane:
            // Uses the two-number [x, z] form that ParseMeshShape accepts for planes.
            j["size"] = Json::array({s.size.x, s.size.z});
            j["rings"] = s.rings;
            break;
        case MeshShapeKind::Quad: j["size"] = Json::array({s.size.x, s.size.y}); break;
        case MeshShapeKind::Torus:
            j["radius"] = s.radius;
            j["innerRadius"] = s.innerRadius;
            j["segments"] = s.segments;
            j["rings"] = s.rings;
            break;
        case MeshShapeKind::Tube:
            j["radius"] = s.radius;
            j["innerRadius"] = s.innerRadius;
            j["height"] = s.height;
            j["segments"] = s.segments;
            break;
    }
    return j;
}

// Keeps a reference to the library, which must therefore outlive the resolver.
RenderAssetResolver::RenderAssetResolver(std::string baseDirectory, MaterialLibrary& library)
    : base_(std::move(baseDirectory)), library_(library) {}

// Lists the same five pointer types that Read and Write branch on. A new asset type needs an entry
// in all three places.
bool RenderAssetResolver::Handles(const CustomField& field) const {
    const auto& t = field.Type();
    return t == typeid(MeshPtr) || t == typeid(MaterialPtr) || t == typeid(TexturePtr) || t == typeid(SpritePtr) ||
           t == typeid(FontPtr);
}

Result<MeshPtr> RenderAssetResolver::ResolveMesh(const Json& value) {
    MeshShape shape;
    bool shared = true;
    std::string error;
    if (!ParseMeshShape(value, shape, shared, error)) return Failure{error};
    MeshPtr mesh = shared ? SharedShapeMesh(shape) : CreateShapeMesh(shape);
    // Recorded by address, because Write gets only the mesh pointer. Resolving a shared shape
    // again just stores its entry anew.
    shapes_[mesh.get()] = shape;
    return mesh;
}

Result<MaterialPtr> RenderAssetResolver::ResolveMaterial(const Json& value) { return ReadMaterial(value, library_, base_); }

Result<TexturePtr> RenderAssetResolver::ResolveTexture(const Json& value) {
    if (value.is_object() && value.contains("renderTarget")) {
        const Json& name = value["renderTarget"];
        float size[2] = {256, 256};
        if (!name.is_string()) return Failure{"\"renderTarget\" must be a name"};
        for (const auto& [key, v] : value.items()) {
            if (key == "renderTarget") continue;
            if (key != "size") return Failure{"unknown render target field \"" + key + "\" (fields: renderTarget, size)"};
            // Floats runs first, so the range tests look at two numbers that were really read. The
            // lower limit of 1 also keeps both sides above zero when the fraction is cut off
            // below: 256.9 becomes 256.
            if (!Floats(v, size, 2) || size[0] < 1 || size[1] < 1 || size[0] > kMaxRenderTargetSide ||
                size[1] > kMaxRenderTargetSide) {
                return Failure{"render target size must be [width, height] in pixels, 1.." +
                               std::to_string(static_cast<int>(kMaxRenderTargetSide)) + " each, got " + v.dump()};
            }
        }
        // One texture per name: the camera drawing into it and whatever shows it share it.
        TexturePtr& slot = targets_[name.get<std::string>()];
        // The first request for a name fixes the size. A later one gets the existing texture even
        // if it asks for another valid size.
        if (!slot) slot = Texture::CreateRenderTarget(name.get<std::string>(), static_cast<int>(size[0]), static_cast<int>(size[1]));
        return slot;
    }
    if (!value.is_string()) return Failure{"expected a path to an image file or {\"renderTarget\": name, \"size\": [w, h]}, got " + value.dump()};
    // The cache key is the joined path, so two resolvers with different base directories use
    // different files for the same content string.
    const std::string key = Resolve(base_, value.get<std::string>()).string();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::string error;
    TexturePtr t = Texture::Load(key, &error);
    // A failed load is not cached, so the next request for the path tries the file again.
    if (!t) return Failure{error};
    // Named as the content wrote it, not by the joined path, because Write gives this name back as
    // the content form.
    t->SetName(value.get<std::string>());
    textures_[key] = t;
    return t;
}

Result<SpritePtr> RenderAssetResolver::ResolveSprite(const Json& value) {
    if (value.is_string()) {
        Result<TexturePtr> t = ResolveTexture(value);
        if (!t) return Failure{t.Error()};
        return Sprite::FromTexture(t.Value());
    }
    if (!value.is_object() || !value.contains("texture")) {
        return Failure{"expected an image path or {\"texture\": path, \"rect\": [x, y, w, h], \"pivot\": [x, y], \"pixelsPerUnit\": n}"};
    }
    Result<TexturePtr> t = ResolveTexture(value["texture"]);
    if (!t) return Failure{t.Error()};
    const TexturePtr& tex = t.Value();
    // The default rectangle is the whole texture, which is why the texture is resolved before the
    // other keys are read.
    float rect[4] = {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    float pivot[2] = {0.5f, 0.5f};
    float ppu = 100.0f;
    for (const auto& [key, v] : value.items()) {
        bool ok = true;
        if (key == "texture") continue;
        if (key == "rect") {
            ok = Floats(v, rect, 4);
        } else if (key == "pivot") {
            ok = Floats(v, pivot, 2);
        } else if (key == "pixelsPerUnit") {
            // Zero and negative values are refused; the comparison runs only once Number has
            // accepted the value.
            ok = Number(v, ppu) && ppu > 0;
        } else {
            return Failure{"unknown sprite field \"" + key + "\" (fields: texture, rect, pivot, pixelsPerUnit)"};
        }
        if (!ok) return Failure{"sprite field \"" + key + "\": bad value " + v.dump()};
    }
    // Sprites are not cached: each call for an object value makes a new one, while the texture
    // under it is shared through the cache.
    return std::make_shared<Sprite>(tex->Name(), tex, rect[0], rect[1], rect[2], rect[3], Vector2(pivot[0], pivot[1]), ppu);
}

Result<FontPtr> RenderAssetResolver::ResolveFont(const Json& value) {
    const Json* name = &value;
    // Used when the content gives no size. It equals the size compared below, so a plain
    // "DejaVuSans" takes the built-in default font.
    float size = 64.0f;
    if (value.is_object()) {
        if (!value.contains("font")) return Failure{"a font object needs \"font\""};
        name = &value["font"];
        if (value.contains("size") && !Number(value["size"], size)) return Failure{"font size must be a number"};
    }
    if (!name->is_string()) return Failure{"expected a font name or .ttf path, got " + value.dump()};
    const std::string n = name->get<std::string>();
    // Only this exact name at size 64 uses the default font. The same name at size 32 goes on to
    // be loaded from its file.
    if (n == "DejaVuSans" && size == 64.0f) return Font::Default(false) ? Result<FontPtr>(Font::Default(false)) : Failure{"DejaVu Sans is not installed"};
    if (n == "DejaVuSans-Bold" && size == 64.0f) return Font::Default(true) ? Result<FontPtr>(Font::Default(true)) : Failure{"DejaVu Sans Bold is not installed"};
    std::string path = n;
    // A name with neither a slash nor ".ttf" is looked up in the system's DejaVu folder:
    // "DejaVuSansMono" becomes "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf". Anything
    // else is taken as a path.
    if (n.find('/') == std::string::npos && n.find(".ttf") == std::string::npos) path = "/usr/share/fonts/truetype/dejavu/" + n + ".ttf";
    path = Resolve(base_, path).string();
    const std::string key = path + "@" + std::to_string(size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string error;
    FontPtr f = Font::Load(path, size, &error);
    if (!f) return Failure{error};
    fonts_[key] = f;
    return f;
}

Result<void> RenderAssetResolver::Read(const Json& value, CustomField& field) {
    // Stores a resolved asset in the field, or passes the error on and leaves the field as it was.
    // It is generic because each asset type has its own Result type.
    const auto set = [&](auto result, auto* slot) -> Result<void> {
        if (!result) return Failure{result.Error()};
        *slot = result.Value();
        return {};
    };
    if (auto* m = field.As<MeshPtr>()) {
        // The comma expression empties the field first and then returns success. The other asset
        // types below do the same.
        if (value.is_null()) return *m = nullptr, Result<void>{};
        return set(ResolveMesh(value), m);
    }
    if (auto* m = field.As<MaterialPtr>()) {
        if (value.is_null()) return *m = nullptr, Result<void>{};
        return set(ResolveMaterial(value), m);
    }
    if (auto* t = field.As<TexturePtr>()) {
        if (value.is_null()) return *t = nullptr, Result<void>{};
        return set(ResolveTexture(value), t);
    }
    if (auto* s = field.As<SpritePtr>()) {
        if (value.is_null()) return *s = nullptr, Result<void>{};
        return set(ResolveSprite(value), s);
    }
    if (auto* f = field.As<FontPtr>()) {
        if (value.is_null()) return *f = nullptr, Result<void>{};
        return set(ResolveFont(value), f);
    }
    return Failure{std::string("not a render asset field: ") + field.TypeName()};
}

// Takes the field types in the same order as Read. An empty field gives null, which Read turns
// back into an empty field.
Json RenderAssetResolver::Write(const CustomField& field) const {
    if (const auto* m = field.As<MeshPtr>()) {
        if (!*m) return nullptr;
        const auto it = shapes_.find(m->get());
        // Meshes made at run time (split pieces) have no content form.
        return it == shapes_.end() ? Json(nullptr) : WriteMeshShape(it->second);
    }
    if (const auto* m = field.As<MaterialPtr>()) return *m ? WriteMaterial(**m, library_) : Json(nullptr);
    if (const auto* t = field.As<TexturePtr>()) {
        if (!*t) return nullptr;
        // Written as an object with name and size, since a render target has no image file. The
        // plain string form below is for textures loaded from a path.
        if ((*t)->IsRenderTarget()) return Json{{"renderTarget", (*t)->Name()}, {"size", Json::array({(*t)->Width(), (*t)->Height()})}};
        return (*t)->Name();
    }
    if (const auto* s = field.As<SpritePtr>()) {
        // Without a texture there is no path to write, so such a sprite is written as null.
        if (!*s || !(*s)->GetTexture()) return nullptr;
        const Sprite& sp = **s;
        // The pixels per unit are worked out from the two widths: 200 pixels across 2 world units
        // give 100. The small lower bound prevents a division by zero for a sprite without width.
        return Json{{"texture", sp.GetTexture()->Name()},
                    {"rect", Json::array({sp.X(), sp.Y(), sp.PixelWidth(), sp.PixelHeight()})},
                    {"pivot", Json::array({sp.Pivot().x, sp.Pivot().y})},
                    {"pixelsPerUnit", sp.PixelWidth() / std::max(sp.WorldSize().x, 1e-6f)}};
    }
    if (const auto* f = field.As<FontPtr>()) {
        if (!*f) return nullptr;
        return Json{{"font", (*f)->Path()}, {"size", (*f)->PixelHeight()}};
    }
    return nullptr;
}

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshFilter>();
    registry.Register<MeshRenderer>();
    registry.Register<SkinnedMeshRenderer>();
    registry.Register<SkinBinding>();
    registry.Register<SpriteRenderer>();
    registry.Register<TextLabel3D>();
    registry.Register<ParticleBurst>();
    registry.Register<Camera>();
    registry.Register<Light>();
    registry.Register<Environment>();
}

// A missing materials.json is fine, but one that cannot be read or loaded returns its error before
// the resolver is added. The resolver uses the default library, the one filled here, so names from
// the file can be found.
Result<void> AddRenderAssets(ContentDatabase& content) {
    const std::string dir = content.Directory().string();
    const std::filesystem::path materials = content.Directory() / "materials.json";
    if (std::filesystem::exists(materials)) {
        Result<Json> json = content.ReadJsonFile(materials);
        if (!json) return Failure{json.Error()};
        Result<void> loaded = MaterialLibrary::Default().Load(json.Value(), dir, content.Label(materials));
        if (!loaded) return loaded;
    }
    content.AddResolver(std::make_shared<RenderAssetResolver>(dir));
    return {};
}

}  // namespace Engine
