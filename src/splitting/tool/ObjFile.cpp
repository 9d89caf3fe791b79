/*
 * Turns OBJ text into an indexed mesh and turns one side of a split back into OBJ text. ParseObj
 * works in two passes: it collects positions, texture coordinates, normals and faces line by line,
 * with a Cursor cutting each line into words, then merges equal corners into shared vertices.
 * ReadObj puts the file checks in front of it and the path in front of its errors. On the way out,
 * FormatObj builds the whole text in memory and WriteObj stores it. Problems found here are thrown
 * as std::runtime_error.
 */
#include "splitting/tool/ObjFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "platform/text/DecimalNumber.h"

namespace Orvan::Splitting::Tool {

namespace {

// Reads one line from left to right by dropping what it has consumed from the front of rest. The
// view does not own its characters, so a Cursor must not outlive the string it was made from.
struct Cursor {
    std::string_view rest;
    int line;

    // The message begins with the line number, so that ReadObj can join the path to it:
    // "mesh.obj:12: a number is missing".
    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(std::to_string(line) + ": " + what); }
    void SkipSpace() {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    }
    bool AtEnd() {
        SkipSpace();
        return rest.empty();
    }
    // Gives an empty view at the end of the line instead of failing. ParseObj takes that as a
    // blank line, Number as a missing value.
    std::string_view Word() {
        SkipSpace();
        size_t n = 0;
        while (n < rest.size() && rest[n] != ' ' && rest[n] != '\t') ++n;
        std::string_view w = rest.substr(0, n);
        rest.remove_prefix(n);
        return w;
    }
    float Number() {
        const std::string_view w = Word();
        if (w.empty()) Fail("a number is missing");
        float v = 0;
        if (!Engine::ParseDecimal(w, v)) Fail("\"" + std::string(w) + "\" is not a number");
        return v;
    }
};

// Resolves a 1-based (or negative, from the end) OBJ index into [0, count).
int Resolve(const Cursor& c, std::string_view text, size_t count, const char* what) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must reach the last character, or "3x" would pass as 3. Empty text fails here too,
    // which rejects a corner such as "/2" that has no position.
    if (ec != std::errc() || end != text.data() + text.size() || v == 0) c.Fail(std::string("bad ") + what + " index \"" + std::string(text) + "\"");
    // With 8 entries defined, 1 becomes 0, 8 becomes 7, -1 becomes 7 and -8 becomes 0, while 9 and
    // -9 fall outside and fail below.
    const long long i = v > 0 ? v - 1 : static_cast<long long>(count) + v;
    if (i < 0 || i >= static_cast<long long>(count))
        c.Fail(std::string(what) + " index " + std::to_string(v) + " is outside the " + std::to_string(count) + " defined so far");
    return static_cast<int>(i);
}

}  // namespace

// Corners stay index triples during the first pass, because only after the last face is it known
// whether the mesh has texture coordinates or normals at all.
ObjMesh ParseObj(const std::string& text) {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    struct Corner {
        int v, t, n;
    };
    std::vector<std::vector<Corner>> faces;  // corners per triangle, per submesh
    std::vector<std::string> names;
    // Gives each pair its index into both faces and names, which must grow together. A pair that
    // comes back later in the file continues its earlier submesh.
    std::map<std::pair<std::string, std::string>, size_t> submeshOf;
    std::string group = "default", material;
    // SIZE_MAX means that the submesh has to be looked up again. The lookup waits for the next
    // face, so a group without faces creates no submesh.
    size_t current = SIZE_MAX;
    bool anyT = false, anyN = false;

    std::istringstream in(text);
    std::string lineText;
    int lineNumber = 0;
    std::vector<Corner> polygon;
    while (std::getline(in, lineText)) {
        ++lineNumber;
        // getline removes only the line feed. The carriage return of a CRLF file would otherwise
        // stick to the last word and spoil its number or name.
        if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
        Cursor c{lineText, lineNumber};
        if (const size_t hash = c.rest.find('#'); hash != std::string_view::npos) c.rest = c.rest.substr(0, hash);
        const std::string_view key = c.Word();
        if (key.empty()) continue;
        if (key == "v") {
            const float x = c.Number(), y = c.Number(), z = c.Number();
            positions.push_back({x, y, z});  // an optional w or colour after xyz is ignored
        } else if (key == "vt") {
            const float u = c.Number();
            // "vt 0.5" is accepted and gets 0 as its second coordinate; a third number is not
            // read.
            const float v = c.AtEnd() ? 0.0f : c.Number();
            uvs.push_back({u, v});
        } else if (key == "vn") {
            const float x = c.Number(), y = c.Number(), z = c.Number();
            normals.push_back({x, y, z});
        } else if (key == "g" || key == "o" || key == "usemtl") {
            // The name is the whole rest of the line, so "g left arm" is one group called "left
            // arm".
            std::string name(c.rest);
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            if (key == "usemtl") material = name;
            else group = name.empty() ? "default" : name;
            current = SIZE_MAX;
        } else if (key == "f") {
            polygon.clear();
            while (!c.AtEnd()) {
                const std::string_view w = c.Word();
                const size_t s1 = w.find('/');
                // Handles "v", "v/t", "v//n" and "v/t/n". For "7//3", s1 is 1 and s2 is 2, so the
                // texture part is empty and its index stays -1, meaning absent.
                const size_t s2 = s1 == std::string_view::npos ? std::string_view::npos : w.find('/', s1 + 1);
                // Indices are resolved against the lists as they stand at this line. A negative
                // index depends on that, so it cannot be put off to the second pass.
                Corner k{Resolve(c, w.substr(0, s1), positions.size(), "position"), -1, -1};
                if (s1 != std::string_view::npos) {
                    const std::string_view t = w.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                    if (!t.empty()) { k.t = Resolve(c, t, uvs.size(), "texture coordinate"); anyT = true; }
                    if (s2 != std::string_view::npos) {
                        const std::string_view n = w.substr(s2 + 1);
                        if (!n.empty()) { k.n = Resolve(c, n, normals.size(), "normal"); anyN = true; }
                    }
                }
                polygon.push_back(k);
            }
            if (polygon.size() < 3) c.Fail("a face needs at least three corners");
            if (current == SIZE_MAX) {
                // emplace leaves an existing pair alone and returns its old index; names.size() is
                // used only for a new pair, which then adds its name and face list at that index.
                auto [it, inserted] = submeshOf.emplace(std::make_pair(group, material), names.size());
                if (inserted) {
                    names.push_back(material.empty() ? group : group + "/" + material);
                    faces.emplace_back();
                }
                current = it->second;
            }
            // The fan keeps the winding: corners 0 1 2 3 give (0,1,2) and (0,2,3), and n corners
            // give n - 2 triangles.
            for (size_t i = 1; i + 1 < polygon.size(); ++i) faces[current].insert(faces[current].end(), {polygon[0], polygon[i], polygon[i + 1]});
        }
        // Other statements (mtllib, s, l, p, ...) do not change the mesh.
    }
    size_t triangles = 0;
    for (const auto& f : faces) triangles += f.size() / 3;
    if (triangles == 0) throw std::runtime_error("the file has no faces");

    ObjMesh out;
    out.filePositions = positions.size();
    out.submeshNames = names;
    // One map serves all submeshes, so a corner used on both sides of a material border is still a
    // single vertex.
    std::map<std::tuple<int, int, int>, int> vertexOf;
    MeshSnapshot& m = out.mesh;
    for (const auto& list : faces) {
        Array<int32_t>& indices = m.subMeshes.emplace_back();
        indices.reserve(list.size());
        for (const Corner& k : list) {
            // The proposed index is the current vertex count, taken only if the triple is new. The
            // same position with two different normals therefore becomes two vertices.
            auto [it, inserted] = vertexOf.emplace(std::make_tuple(k.v, k.t, k.n), static_cast<int>(m.vertices.size()));
            if (inserted) {
                m.vertices.push_back(positions[static_cast<size_t>(k.v)]);
                // Once one corner has a texture coordinate, each vertex gets an entry, zero where
                // the corner had none. This keeps uv either empty or as long as vertices; normals
                // follow the same rule.
                if (anyT) m.uv.push_back(k.t >= 0 ? uvs[static_cast<size_t>(k.t)] : Vector2{0, 0});
                if (anyN) m.normals.push_back(k.n >= 0 ? normals[static_cast<size_t>(k.n)] : Vector3{0, 0, 0});
            }
            indices.push_back(it->second);
        }
    }
    return out;
}

ObjMesh ReadObj(const std::string& path) {
    // Only regular files: a FIFO would block and /dev/zero would never end.
    std::error_code error;
    // A missing path passes both checks and is reported when opening it fails.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) throw std::runtime_error(path + ": not a regular file");
    if (std::filesystem::exists(status) && std::filesystem::file_size(path, error) > kMaxObjBytes) {
        throw std::runtime_error(path + ": larger than the limit of " + std::to_string(kMaxObjBytes) + " bytes");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot be read");
    std::stringstream text;
    text << file.rdbuf();
    try {
        return ParseObj(text.str());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ":" + e.what());
    }
}

std::string FormatObj(const MeshData& d, const std::vector<std::string>& sourceNames) {
    std::ostringstream o;
    // Nine significant digits are enough for a float to be read back as exactly the same value.
    o.precision(9);
    o << "# written by orvan-split\n";
    for (const Vector3& v : d.vertices) o << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const Vector2& t : d.uv) o << "vt " << t.x << ' ' << t.y << '\n';
    for (const Vector3& n : d.normals) o << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
    const bool uv = !d.uv.empty(), normals = !d.normals.empty();
    // Counts only the non-empty submeshes, while s counts them all. With index counts 6, 0, 3 the
    // third submesh reads trianglesSubmeshes[1], so that array must have no entry for an empty
    // one.
    size_t list = 0;
    for (size_t s = 0; s < d.unfilteredSubmeshes.size(); ++s) {
        if (d.unfilteredSubmeshes[s] <= 0) continue;
        o << "g " << (s < sourceNames.size() ? sourceNames[s] : std::string("cap")) << '\n';
        const Array<int32_t>& tris = d.trianglesSubmeshes[list++];
        for (size_t j = 0; j + 2 < tris.size(); j += 3) {
            o << 'f';
            for (size_t k = 0; k < 3; ++k) {
                // Vertices, uv and normals run in parallel, so one 1-based index serves all three.
                // Index 4 is written as "5", "5/5", "5//5" or "5/5/5", depending on which arrays
                // are filled.
                const int i = tris[j + k] + 1;
                o << ' ' << i;
                if (uv || normals) o << '/';
                if (uv) o << i;
                if (normals) o << '/' << i;
            }
            o << '\n';
        }
    }
    return o.str();
}

void WriteObj(const std::string& path, const MeshData& data, const std::vector<std::string>& sourceNames) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error(path + ": cannot be written");
    file << FormatObj(data, sourceNames);
    // Buffered output may fail only when it reaches the disk, for instance a full one. Flushing
    // here brings that out, as the destructor would not report it.
    if (!file.flush()) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace Orvan::Splitting::Tool
