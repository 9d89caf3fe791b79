#pragma once
// Splines shared by the spline tests, and a measuring stick that does not trust percents.

#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::Testing {

/// A hilly S-shaped route with unevenly spaced points (short and long segments side by side).
inline std::vector<Vector3> WindingRoutePoints() {
    return {{0, 0, 0}, {5, 0, 20}, {6, 0.5f, 24}, {-8, 2, 40}, {3, 0, 55}, {20, -1, 70}, {25, 0, 95}};
}

/// A U-turn: up along x = 0, round, and back down along x = 20, ending beside the start.
inline std::vector<Vector3> HairpinPoints() {
    return {{0, 0, 0}, {0, 0, 30}, {10, 0, 42}, {20, 0, 30}, {20, 0, 0}};
}

/// Twenty points, about 500 units, weaving left and right and up and down.
inline std::vector<Vector3> LongRoutePoints() {
    std::vector<Vector3> points;
    for (int i = 0; i < 20; ++i) {
        const float f = static_cast<float>(i);
        points.push_back({15.0f * std::sin(f * 0.9f), 2.0f * std::sin(f * 0.4f), 25.0f * f});
    }
    return points;
}

/// Length of the curve between two percents, measured as a fine polyline through evaluated
/// positions: it depends on where the points lie, not on how percents are assigned.
inline double PolylineLength(const SplineCurve& spline, double from, double to, int steps = 256) {
    double length = 0.0;
    Vector3 previous = spline.EvaluatePosition(from);
    for (int i = 1; i <= steps; ++i) {
        const Vector3 next = spline.EvaluatePosition(from + (to - from) * i / steps);
        length += glm::length(next - previous);
        previous = next;
    }
    return length;
}

/// Positions at `steps` + 1 evenly spaced percents of [from, to].
inline std::vector<Vector3> SampledPositions(const SplineCurve& spline, double from, double to, int steps = 20000) {
    std::vector<Vector3> positions;
    positions.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) positions.push_back(spline.EvaluatePosition(from + (to - from) * i / steps));
    return positions;
}

/// Distance from `point` to the nearest of `positions`: a brute-force nearest-point search.
inline double NearestDistance(const std::vector<Vector3>& positions, const Vector3& point) {
    double best = 1e30;
    for (const Vector3& p : positions) best = std::min(best, static_cast<double>(glm::length(p - point)));
    return best;
}

}  // namespace Engine::Testing
