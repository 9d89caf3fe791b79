/*
 * Computes the screen rectangles that decide which blended draws may merge; doubtful projections
 * widen to everything, which prevents a wrong merge.
 */
#include "platform/render/OverlapMerge.h"

#include <algorithm>
#include <limits>

namespace Engine {

ScreenRect ScreenRect::Everywhere() {
    const float inf = std::numeric_limits<float>::infinity();
    return {-inf, -inf, inf, inf};
}

void ScreenRect::Include(const ScreenRect& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

ScreenRect ScreenRect::OfPoints(const Matrix4x4& viewProj, const Vector3* points, std::size_t count) {
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inside out so the first point sets all four sides; with no points it stays so and
    // overlaps no finite rectangle.
    ScreenRect r{inf, inf, -inf, -inf};
    for (std::size_t i = 0; i < count; ++i) {
        const Vector4 c = viewProj * Vector4(points[i], 1.0f);
        // At or behind the eye the projection folds over: no bound from it.
        if (!(c.w > 1e-4f)) return Everywhere();
        r.Include({c.x / c.w, c.y / c.w, c.x / c.w, c.y / c.w});
    }
    return r;
}

ScreenRect ScreenRect::OfBox(const Matrix4x4& viewProj, const Matrix4x4& model, const Vector3& lo, const Vector3& hi) {
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of `i` pick the sides: 5 (binary 101) takes hi.x, lo.y, hi.z.
        corners[i] = TransformPoint(model, {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    }
    return OfPoints(viewProj, corners, 8);
}

}  // namespace Engine
