#include "splitting/core/Triangulator.h"

#include <algorithm>
#include <cmath>

namespace Orvan::Splitting {

std::vector<int32_t> Triangulator::TriangulatePolygon(const std::vector<Vector2>& points) {
    std::vector<int32_t> out;
    TriangulatorScratch scratch;
    TriangulatePolygon(points.data(), static_cast<int>(points.size()), out, scratch);
    return out;
}

void Triangulator::TriangulatePolygon(const Vector2* points, int n, std::vector<int32_t>& out, TriangulatorScratch& s) {
    out.clear();
    if (n < 3) return;
    out.reserve(static_cast<size_t>(3 * n));
    if (n == 3) {
        out.insert(out.end(), {0, 1, 2});
        return;
    }
    PrepareVertexNodes(points, n, s);
    Triangulate(out, s);
}

void Triangulator::PrepareVertexNodes(const Vector2* points, int n, TriangulatorScratch& s) {
    s.nodes.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s.nodes[static_cast<size_t>(i)] = VertexNode(points[i], i);
    s.convexVertices.ResetWithCapacity(n / 2);
    s.concaveVertices.ResetWithCapacity(n / 2);
    for (int i = 0; i < n; ++i) {
        VertexNode& v = s.nodes[static_cast<size_t>(i)];
        v.prevVertex = &s.nodes[static_cast<size_t>((i + n - 1) % n)];
        v.nextVertex = &s.nodes[static_cast<size_t>((i + 1) % n)];
    }
    for (int i = 0; i < n; ++i) AddToConvexOrConcave(&s.nodes[static_cast<size_t>(i)], s);
    BuildConcaveGrid(s);
}

// Buckets the concave corners into a grid of about two corners per cell over the polygon's
// bounds. Only worth it when there are many of them.
void Triangulator::BuildConcaveGrid(TriangulatorScratch& s) {
    const int w = s.concaveVertices.Count;
    s.grid = 0;
    if (w < 24) return;
    float minX = s.nodes[0].point.x, maxX = minX, minY = s.nodes[0].point.y, maxY = minY;
    for (const VertexNode& v : s.nodes) {
        minX = std::min(minX, v.point.x); maxX = std::max(maxX, v.point.x);
        minY = std::min(minY, v.point.y); maxY = std::max(maxY, v.point.y);
    }
    const float extent = std::max(maxX - minX, maxY - minY);
    if (!(extent > 0.0f) || !std::isfinite(extent)) return;
    const int g = std::clamp(static_cast<int>(std::sqrt(w / 2.0)), 1, 256);
    s.grid = g;
    s.minX = minX;
    s.minY = minY;
    s.cellW = std::max(maxX - minX, extent * 1e-6f) / g;
    s.cellH = std::max(maxY - minY, extent * 1e-6f) / g;
    // Far beyond any rounding of the inside test: corners outside the triangle's box by more
    // than this cannot test as inside it.
    s.margin = extent * 1e-4f;
    s.concave.assign(s.nodes.size(), 0);
    s.cellStart.assign(static_cast<size_t>(g * g + 1), 0);
    s.cellNodes.resize(static_cast<size_t>(w));
    auto cellOf = [&](Vector2 p) {
        const int cx = std::clamp(static_cast<int>((p.x - s.minX) / s.cellW), 0, g - 1);
        const int cy = std::clamp(static_cast<int>((p.y - s.minY) / s.cellH), 0, g - 1);
        return cy * g + cx;
    };
    VertexNode* const* concave = s.concaveVertices.RawArray();
    for (int i = 0; i < w; ++i) {
        s.concave[static_cast<size_t>(concave[i]->originalIndex)] = 1;
        ++s.cellStart[static_cast<size_t>(cellOf(concave[i]->point) + 1)];
    }
    for (int c = 0; c < g * g; ++c) s.cellStart[static_cast<size_t>(c + 1)] += s.cellStart[static_cast<size_t>(c)];
    std::vector<int> fill(s.cellStart.begin(), s.cellStart.end() - 1);
    for (int i = 0; i < w; ++i) s.cellNodes[static_cast<size_t>(fill[static_cast<size_t>(cellOf(concave[i]->point))]++)] = concave[i];
}

void Triangulator::AddToConvexOrConcave(VertexNode* v, TriangulatorScratch& s) {
    if (IsConvex(*v)) s.convexVertices.Add(v);
    else s.concaveVertices.Add(v);
}

bool Triangulator::IsConvex(const VertexNode& v) {
    const Vector2 p = v.prevVertex->point, c = v.point, q = v.nextVertex->point;
    return p.x * c.y + p.y * q.x + c.x * q.y - p.x * q.y - c.y * q.x - p.y * c.x > 0.0f;
}

bool Triangulator::PointInTriangle(Vector2 pt, Vector2 v1, Vector2 v2, Vector2 v3) {
    const float a = (pt.x - v1.x) * (v3.y - v1.y) - (pt.y - v1.y) * (v3.x - v1.x);
    const float b = (pt.x - v2.x) * (v1.y - v2.y) - (v1.x - v2.x) * (pt.y - v2.y);
    const float c = (pt.x - v3.x) * (v2.y - v3.y) - (v2.x - v3.x) * (pt.y - v3.y);
    return (a < 0 && b < 0 && c < 0) || (a > 0 && b > 0 && c > 0);
}

bool Triangulator::IsEarVertex(const VertexNode& v, const TriangulatorScratch& s) {
    const int w = s.concaveVertices.Count;
    if (w == 0) return true;
    const Vector2 a = v.prevVertex->point, b = v.point, c = v.nextVertex->point;
    if (s.grid > 0) {
        // The same test over the concave corners near the triangle (its box plus a margin).
        const int g = s.grid;
        const float x0 = std::min({a.x, b.x, c.x}) - s.margin, x1 = std::max({a.x, b.x, c.x}) + s.margin;
        const float y0 = std::min({a.y, b.y, c.y}) - s.margin, y1 = std::max({a.y, b.y, c.y}) + s.margin;
        const int cx0 = std::clamp(static_cast<int>((x0 - s.minX) / s.cellW), 0, g - 1), cx1 = std::clamp(static_cast<int>((x1 - s.minX) / s.cellW), 0, g - 1);
        const int cy0 = std::clamp(static_cast<int>((y0 - s.minY) / s.cellH), 0, g - 1), cy1 = std::clamp(static_cast<int>((y1 - s.minY) / s.cellH), 0, g - 1);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) {
                const int cell = cy * g + cx;
                for (int k = s.cellStart[static_cast<size_t>(cell)]; k < s.cellStart[static_cast<size_t>(cell + 1)]; ++k) {
                    const VertexNode* q = s.cellNodes[static_cast<size_t>(k)];
                    if (s.concave[static_cast<size_t>(q->originalIndex)] && PointInTriangle(q->point, a, b, c)) return false;
                }
            }
        return true;
    }
    VertexNode* const* concave = s.concaveVertices.RawArray();
    for (int i = 0; i < w; ++i)
        if (PointInTriangle(concave[i]->point, a, b, c)) return false;
    return true;
}

// Removals inside a pass only ever touch indices below those still to be visited, so the pass
// marks its ears and closes the gaps once at its end: the same list as removing one at a time,
// without shifting the tail for every ear.
void Triangulator::Triangulate(std::vector<int32_t>& out, TriangulatorScratch& s) {
    int unchangedPasses = 0;
    for (int k = 0;; ++k) {
        const int m = s.convexVertices.Count, w = s.concaveVertices.Count;
        if (m + w < 3) return;
        if (unchangedPasses == 2) {
            CloseFlatRemainder(out, s);
            return;
        }

        const int p = k % 2;
        VertexNode** convex = s.convexVertices.RawArray();
        bool anyEar = false;
        s.removed.assign(static_cast<size_t>(m), 0);
        for (int i = m - 1 - p; i >= 1 - p; i -= 2) {
            VertexNode* v = convex[i];
            if (!IsEarVertex(*v, s)) continue;
            s.removed[static_cast<size_t>(i)] = 1;
            anyEar = true;
            out.push_back(v->originalIndex);
            out.push_back(v->nextVertex->originalIndex);
            out.push_back(v->prevVertex->originalIndex);
            v->prevVertex->nextVertex = v->nextVertex;
            v->nextVertex->prevVertex = v->prevVertex;
        }
        if (anyEar) {
            int kept = 0;
            for (int i = 0; i < m; ++i)
                if (!s.removed[static_cast<size_t>(i)]) convex[kept++] = convex[i];
            for (int i = kept; i < m; ++i) convex[i] = nullptr;
            s.convexVertices.Count = kept;
        }

        // Concave corners that became convex move over, walked from the back.
        VertexNode** concave = s.concaveVertices.RawArray();
        int keptConcave = 0;
        bool anyPromoted = false;
        for (int i = w - 1; i >= 0; --i) {
            if (IsConvex(*concave[i])) {
                if (s.grid > 0) s.concave[static_cast<size_t>(concave[i]->originalIndex)] = 0;
                s.convexVertices.Add(concave[i]);
                concave[i] = nullptr;
                anyPromoted = true;
            }
        }
        if (anyPromoted) {
            for (int i = 0; i < w; ++i)
                if (concave[i]) concave[keptConcave++] = concave[i];
            s.concaveVertices.Count = keptConcave;
        }

        if (s.convexVertices.Count == m && s.concaveVertices.Count == w) {
            ++unchangedPasses;
        } else {
            unchangedPasses = 0;
        }
    }
}

// What is left when no ear can be found is normally a run of (nearly) collinear corners: it has
// no area, but leaving it open would leave its corners off the cap's boundary (T-junctions, so the
// closed piece would not be closed). Such a remainder is closed with a fan of zero-area
// triangles; a remainder with real area (a clockwise or self-crossing input) stays open.
void Triangulator::CloseFlatRemainder(std::vector<int32_t>& out, TriangulatorScratch& s) {
    VertexNode* start = s.convexVertices.Count > 0 ? s.convexVertices[0] : s.concaveVertices[0];
    double area = 0, minX = start->point.x, maxX = minX, minY = start->point.y, maxY = minY;
    int count = 0;
    const VertexNode* v = start;
    do {
        const Vector2 a = v->point, b = v->nextVertex->point;
        area += double(a.x) * b.y - double(b.x) * a.y;
        minX = std::min<double>(minX, a.x); maxX = std::max<double>(maxX, a.x);
        minY = std::min<double>(minY, a.y); maxY = std::max<double>(maxY, a.y);
        v = v->nextVertex;
        ++count;
    } while (v != start && count <= s.convexVertices.Count + s.concaveVertices.Count);
    const double extent = std::max(maxX - minX, maxY - minY);
    if (!(std::fabs(0.5 * area) <= 1e-6 * extent * extent)) return;
    for (const VertexNode* b = start->nextVertex; b->nextVertex != start; b = b->nextVertex) {
        out.push_back(start->originalIndex);
        out.push_back(b->originalIndex);
        out.push_back(b->nextVertex->originalIndex);
    }
}

}  // namespace Orvan::Splitting
