#pragma once
// Whether the pieces of a split can be sound, checked before anything is written: finite
// vertices, and for a closed input two closed, outward-facing pieces whose volumes add up to it.

#include <string>

#include "splitting/core/MeshData.h"
#include "splitting/core/MeshSnapshot.h"

namespace Orvan::Splitting::Tool {

/// Volume and closedness of a triangle mesh, vertices welded by exact position.
struct Solid {
    /// Every edge is used once in each direction (no hole, no fold, consistent winding).
    bool closed = false;
    /// Signed volume (positive when the triangles face outwards), in double precision.
    double volume = 0;
    /// For an open mesh: the first edge that is not matched, as text.
    std::string firstOpenEdge;
};
Solid Measure(const MeshData& mesh);
Solid Measure(const MeshSnapshot& mesh);

/// Empty when the two pieces of `input` are sound, else what is wrong with which piece.
std::string CheckPieces(const MeshSnapshot& input, const MeshData& pos, const MeshData& neg);

}  // namespace Orvan::Splitting::Tool
