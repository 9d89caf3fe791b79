#pragma once
// A small Wavefront OBJ reader and writer for the split tool: positions, texture coordinates,
// normals, and faces grouped into submeshes by group and material.

#include <cstdint>
#include <string>
#include <vector>

#include "splitting/core/MeshData.h"
#include "splitting/core/MeshSnapshot.h"

namespace Orvan::Splitting::Tool {

struct ObjMesh {
    /// One vertex per distinct (position, texture coordinate, normal) corner.
    MeshSnapshot mesh;
    /// Name of each submesh (its group and material), in submesh order.
    std::vector<std::string> submeshNames;
    /// Positions in the file ("v" lines).
    size_t filePositions = 0;
};

/// Parses OBJ text. Faces of more than three corners become fans; negative indices count from
/// the end. Each (group, material) pair met is one submesh, in order of first appearance.
/// Throws std::runtime_error with "LINE: message" for malformed or non-finite numbers, indices
/// out of range, or a file without faces.
ObjMesh ParseObj(const std::string& text);
/// Largest OBJ file ReadObj reads.
inline constexpr std::uintmax_t kMaxObjBytes = std::uintmax_t{256} << 20;

/// Reads and parses a regular file of at most kMaxObjBytes; errors name the file.
ObjMesh ReadObj(const std::string& path);

/// OBJ text of one split side: one group per non-empty submesh, named after the source
/// submeshes, and the cap (when built) as the group "cap".
std::string FormatObj(const MeshData& data, const std::vector<std::string>& sourceSubmeshNames);
/// Writes FormatObj to a file; throws std::runtime_error when it cannot be written.
void WriteObj(const std::string& path, const MeshData& data, const std::vector<std::string>& sourceSubmeshNames);

}  // namespace Orvan::Splitting::Tool
