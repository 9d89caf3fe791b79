#pragma once
// Ear clipping of a simple polygon given counter-clockwise in 2D. Each call has its own working
// lists, so calls may run on several threads at once.

#include <cstdint>
#include <vector>

#include "splitting/core/FList.h"
#include "splitting/core/Math.h"

namespace Orvan::Splitting {

/// One corner of the polygon, a node of a circular doubly linked list.
struct VertexNode {
    VertexNode* prevVertex = nullptr;
    VertexNode* nextVertex = nullptr;
    int32_t originalIndex = 0;
    Vector2 point{0, 0};

    VertexNode() = default;
    /// A corner at `point` standing for input point `index`; links empty.
    VertexNode(Vector2 point, int32_t index) : originalIndex(index), point(point) {}
};

/// Working state of triangulations; keep one per thread and pass it in to reuse its memory.
struct TriangulatorScratch {
    std::vector<VertexNode> nodes;
    FList<VertexNode*> convexVertices;
    FList<VertexNode*> concaveVertices;
    std::vector<uint8_t> removed;
    // Grid over the concave corners, so an ear test reads only the corners near its triangle.
    std::vector<uint8_t> concave;  // by originalIndex: still in concaveVertices
    std::vector<int> cellStart;
    std::vector<VertexNode*> cellNodes;
    int grid = 0;
    float minX = 0, minY = 0, cellW = 1, cellH = 1, margin = 0;
};

class Triangulator {
public:
    /// Triangles of the polygon `points` (counter-clockwise expected), three input indices each.
    /// Three points give (0, 1, 2) whatever their turn; fewer than three give nothing; a clockwise
    /// convex polygon of four or more gives nothing; a polygon that runs out of ears keeps the
    /// triangles found so far, and a remainder without area (collinear corners) is closed with
    /// zero-area triangles so that every corner stays on the boundary.
    static std::vector<int32_t> TriangulatePolygon(const std::vector<Vector2>& points);
    /// The same into `outputTriangles` (cleared first), with caller-owned working memory.
    static void TriangulatePolygon(const Vector2* points, int count, std::vector<int32_t>& outputTriangles, TriangulatorScratch& scratch);

    /// Left turn prev -> v -> next (strictly).
    static bool IsConvex(const VertexNode& v);
    /// True when pt lies strictly inside the triangle (v1, v2, v3) (either winding).
    static bool PointInTriangle(Vector2 pt, Vector2 v1, Vector2 v2, Vector2 v3);

private:
    static void PrepareVertexNodes(const Vector2* points, int count, TriangulatorScratch& s);
    static void Triangulate(std::vector<int32_t>& outputTriangles, TriangulatorScratch& s);
    static void AddToConvexOrConcave(VertexNode* v, TriangulatorScratch& s);
    static bool IsEarVertex(const VertexNode& v, const TriangulatorScratch& s);
    static void BuildConcaveGrid(TriangulatorScratch& s);
    static void CloseFlatRemainder(std::vector<int32_t>& outputTriangles, TriangulatorScratch& s);
};

}  // namespace Orvan::Splitting
