/*
 * Holds named materials, starting from a built-in palette, and converts materials from and to
 * JSON. Load passes each entry to ReadMaterial, which looks up base materials and textures in the
 * same library, then files the result under its entry name. WriteMaterial goes the other way and
 * writes a library material as its name alone. Library materials are shared objects, so
 * ReadMaterial clones one before changing its fields. Errors travel up as Failure texts, to which
 * Load adds the file and entry.
 */
#include "platform/render/MaterialLibrary.h"

#include <filesystem>
#include <mutex>

namespace Engine {

namespace {

// Takes 0xRRGGBB and returns an opaque colour: 0xFF8A2B splits into 255, 138 and 43, giving about
// (1.0, 0.54, 0.17).
Color Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

MaterialPtr Make(const char* name, std::uint32_t rgb, ShadingMode shading = ShadingMode::Lit) {
    auto m = std::make_shared<Material>(name);
    m->color = Hex(rgb);
    m->shading = shading;
    return m;
}

void FillPalette(MaterialLibrary& lib) {
    // Saturated, slightly warm colours that stay bright under the soft light.
    struct Entry {
        const char* name;
        std::uint32_t rgb;
    };
    const Entry lit[] = {
        {"Default", 0xF2F2F2},     {"White", 0xFFFFFF},       {"Black", 0x2B2B33},      {"Gray", 0x9AA0AA},
        {"Red", 0xF0443A},         {"Orange", 0xFF8A2B},      {"Yellow", 0xFFD23F},     {"Green", 0x5CCB5F},
        {"Blue", 0x3C8DFF},        {"Purple", 0x9B5CF6},      {"Pink", 0xFF7EB6},       {"Teal", 0x2EC4B6},
        {"Gold", 0xFFC629},        {"Brain", 0xFF9EC0},       {"Floor", 0xE9EEF5},      {"Road", 0xC8CEDC},
        {"RoadEdge", 0x9AA6BE},    {"Grass", 0x6CC75A},       {"Water", 0x5BC0EB},      {"Wood", 0xC98B55},
        {"Metal", 0xB9C2CC},       {"Saw", 0xC7CED6},         {"Door", 0x5C9BFF},       {"Wall", 0xF4F6FA},
        {"Correct", 0x53D86A},     {"Wrong", 0xFF5A5A},       {"Skin_Orange", 0xFF8A2B}, {"Skin_Blue", 0x3C8DFF},
        {"Skin_Green", 0x5CCB5F},  {"Skin_Pink", 0xFF7EB6},   {"Skin_Purple", 0x9B5CF6}, {"Skin_Yellow", 0xFFD23F},
        {"Skin_Red", 0xF0443A},    {"Skin_Teal", 0x2EC4B6},   {"Skin_White", 0xF5F5F5}, {"Skin_Black", 0x3A3A46},
        {"Cap", 0xFF6F91},
    };
    // Entries with equal colours, such as Red and Skin_Red, still get separate materials, so
    // changing one leaves the other alone.
    for (const Entry& e : lit) lib.Add(Make(e.name, e.rgb));
    lib.Add(Make("Unlit_White", 0xFFFFFF, ShadingMode::Unlit));
    lib.Add(Make("Unlit_Black", 0x000000, ShadingMode::Unlit));
    auto glass = Make("Glass", 0xBFE6FF);
    glass->blend = BlendMode::Transparent;
    // Hex sets alpha to 1, so the see-through value has to be set after Make.
    glass->color.a = 0.45f;
    glass->rim = 0.6f;
    lib.Add(glass);
    auto glow = Make("Glow", 0xFFF3B0, ShadingMode::Unlit);
    glow->blend = BlendMode::Additive;
    glow->fog = false;
    lib.Add(glow);
    auto wire = Make("Wireframe", 0x2EC4B6, ShadingMode::Unlit);
    wire->wireframe = true;
    wire->doubleSided = true;
    lib.Add(wire);
}

// Returns 0 to 15, with letters in either case ('b' and 'B' give 11), or -1 for other characters.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value is stored before the finite check, so on failure out may already hold an unusable
// number; callers must discard the target. The check matters for numbers that fit a JSON double
// but not a float, such as 1e39.
bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return std::isfinite(out);
}

// If the second element fails, x has already been overwritten.
bool ReadVec2(const Json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2) return false;
    return ReadFloat(v[0], out.x) && ReadFloat(v[1], out.y);
}

// The position in EnumNames is taken as the enum value, so the names must be in the enum's order:
// "transparent" is at index 1, which is BlendMode::Transparent. The match is case-sensitive, and
// out is untouched on failure.
template <class E>
bool ReadEnum(const Json& v, E& out) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (s == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

// Joins the same names ReadEnum accepts, for example "lit, unlit", so error texts stay in step
// with the parser.
template <class E>
std::string EnumList() {
    std::string s;
    for (const char* n : EnumNames<E>::names) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

Json ColorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

// Accepts "#RRGGBB", "#RRGGBBAA" or an array of 3 or 4 numbers, with alpha 1 when absent. Out is
// written only on success, through the local array. Array numbers are not clamped to 0 to 1.
bool ParseColor(const Json& value, Color& out) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float ch[4] = {1, 1, 1, 1};
        // i steps over pairs after the '#': for "#FF8A2B" it is 0, 2 and 4, reading characters
        // 1-2, 3-4 and 5-6 into channels 0, 1 and 2. Nine characters add i = 6, the alpha.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!ReadFloat(value[i], ch[i])) return false;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// The palette is filled once, on the first call, before anyone can see the library. Callers share
// this one instance, so additions and changes show everywhere.
MaterialLibrary& MaterialLibrary::Default() {
    static MaterialLibrary lib = [] {
        MaterialLibrary l;
        FillPalette(l);
        return l;
    }();
    return lib;
}

// Hands out the library's own object, not a copy; changing it affects its other holders.
MaterialPtr MaterialLibrary::Get(std::string_view name) const {
    const auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

void MaterialLibrary::Add(MaterialPtr material) {
    if (!material) return;
    // A material with a name already present replaces the entry, while holders of the old one keep
    // it. std::move is just a cast here, so Name() is read before the assignment empties the
    // pointer.
    materials_[material->Name()] = std::move(material);
}

std::vector<std::string> MaterialLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, m] : materials_) out.push_back(name);
    return out;
}

// Paths are compared as text, so two spellings of one file load twice. A failed load is not
// remembered, and the next request tries again. Cached textures stay alive as long as the library
// holds them.
TexturePtr MaterialLibrary::LoadTexture(const std::string& path, std::string* error) const {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    TexturePtr t = Texture::Load(path, error);
    if (t) textures_[path] = t;
    return t;
}

// Compares by address, so a clone with equal fields and name is not found and gives an empty
// string.
std::string MaterialLibrary::NameOf(const Material* material) const {
    for (const auto& [name, m] : materials_) {
        if (m.get() == material) return name;
    }
    return {};
}

// A string yields the shared library material itself, an object a new one. Fields are written
// straight into the new material, and a failure drops it, so partly read values do not escape.
Result<MaterialPtr> ReadMaterial(const Json& value, const MaterialLibrary& library, const std::string& baseDirectory) {
    if (value.is_string()) {
        MaterialPtr m = library.Get(value.get<std::string>());
        if (!m) return Failure{"unknown material \"" + value.get<std::string>() + "\""};
        return m;
    }
    if (!value.is_object()) return Failure{"expected a material name or an object of material fields, got " + value.dump()};
    MaterialPtr m;
    // The base is resolved before the loop because cloning sets every field; the other keys then
    // override it wherever "material" stands in the object.
    if (const auto base = value.find("material"); base != value.end()) {
        if (!base->is_string()) return Failure{"\"material\" must name a library material"};
        MaterialPtr from = library.Get(base->get<std::string>());
        if (!from) return Failure{"unknown material \"" + base->get<std::string>() + "\""};
        // Passing the name avoids the " (Instance)" suffix that Clone adds for an empty one.
        m = from->Clone(from->Name());
    } else {
        m = std::make_shared<Material>("Material");
    }
    for (const auto& [key, v] : value.items()) {
        bool ok = true;
        std::string expected;
        if (key == "material") continue;
        if (key == "name") {
            ok = v.is_string();
            if (ok) m->SetName(v.get<std::string>());
            expected = "a string";
        } else if (key == "color" || key == "emission") {
            ok = ParseColor(v, key == "color" ? m->color : m->emission);
            expected = "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
        } else if (key == "texture") {
            expected = "a path to an image file, or null";
            if (v.is_null()) {
                m->mainTexture = nullptr;
            } else if (v.is_string()) {
                std::filesystem::path p = v.get<std::string>();
                // With base directory "content", "tex/a.png" becomes "content/tex/a.png"; absolute
                // paths are left as they are.
                if (p.is_relative() && !baseDirectory.empty()) p = std::filesystem::path(baseDirectory) / p;
                std::string error;
                m->mainTexture = library.LoadTexture(p.string(), &error);
                // Returns directly, since the value had the right type and the loader's own
                // message says more than the general one below.
                if (!m->mainTexture) return Failure{"texture: " + error};
            } else {
                ok = false;
            }
        } else if (key == "textureScale" || key == "textureOffset") {
            ok = ReadVec2(v, key == "textureScale" ? m->textureScale : m->textureOffset);
            expected = "[x, y]";
        } else if (key == "shading") {
            ok = ReadEnum(v, m->shading);
            expected = "one of " + EnumList<ShadingMode>();
        } else if (key == "blend") {
            ok = ReadEnum(v, m->blend);
            expected = "one of " + EnumList<BlendMode>();
        } else if (key == "doubleSided" || key == "fog" || key == "wireframe") {
            ok = v.is_boolean();
            if (ok) (key == "fog" ? m->fog : (key == "wireframe" ? m->wireframe : m->doubleSided)) = v.get<bool>();
            expected = "true or false";
        } else if (key == "wrap" || key == "rim") {
            ok = ReadFloat(v, key == "wrap" ? m->wrap : m->rim);
            expected = "a number";
        } else if (key == "depthFade") {
            ok = ReadFloat(v, m->depthFade) && m->depthFade >= 0.0f;
            expected = "a distance, 0 or more";
        } else {
            // A misspelt key fails here instead of being ignored. A new field needs a branch
            // above, a place in this list and a line in WriteMaterial.
            return Failure{"unknown material field \"" + key +
                           "\" (fields: material, name, color, texture, textureScale, textureOffset, shading, blend, "
                           "doubleSided, wireframe, fog, wrap, rim, depthFade, emission)"};
        }
        if (!ok) return Failure{"material field \"" + key + "\": expected " + expected + ", got " + v.dump()};
    }
    return m;
}

Json WriteMaterial(const Material& m, const MaterialLibrary& library) {
    const std::string listed = library.NameOf(&m);
    // Written as a plain string, which ReadMaterial resolves to the same shared object if the
    // library has that name.
    if (!listed.empty()) return listed;
    Json j = Json::object();
    j["name"] = m.Name();
    j["color"] = ColorJson(m.color);
    if (m.mainTexture) j["texture"] = m.mainTexture->Name();
    j["textureScale"] = Json::array({m.textureScale.x, m.textureScale.y});
    j["textureOffset"] = Json::array({m.textureOffset.x, m.textureOffset.y});
    // Indexing by enum value mirrors ReadEnum and relies on the same order of names.
    j["shading"] = EnumNames<ShadingMode>::names[static_cast<int>(m.shading)];
    j["blend"] = EnumNames<BlendMode>::names[static_cast<int>(m.blend)];
    j["doubleSided"] = m.doubleSided;
    j["wireframe"] = m.wireframe;
    j["fog"] = m.fog;
    j["wrap"] = m.wrap;
    j["rim"] = m.rim;
    j["depthFade"] = m.depthFade;
    j["emission"] = ColorJson(m.emission);
    return j;
}

// Entries are added one at a time, so a later one can build on an earlier one, and an entry may
// use the material it replaces as its base. If one fails, those before it remain in the library.
Result<void> MaterialLibrary::Load(const Json& json, const std::string& baseDirectory, const std::string& file) {
    if (!json.is_object()) return Failure{file + ": expected an object of materials by name"};
    for (const auto& [name, entry] : json.items()) {
        Result<MaterialPtr> m = ReadMaterial(entry, *this, baseDirectory);
        if (!m) return Failure{file + ": /" + name + ": " + m.Error()};
        MaterialPtr material = m.Value();
        // A library name alone makes an alias to a copy, so entries stay independent.
        if (entry.is_string()) material = material->Clone(name);
        // Add files by Name(), so the entry's key has to replace the base's name or a "name" field
        // first.
        material->SetName(name);
        Add(material);
    }
    return {};
}

}  // namespace Engine
