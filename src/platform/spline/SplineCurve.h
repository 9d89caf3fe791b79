#pragma once
// A smooth curve through a list of control points, addressed by percent of its arc length.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every control point, does not
// form cusps or loops between close points, and its end tangents point along the first and last
// chords. Percent 0 is the first point, 1 the last, and equal percent steps cover equal distances
// along the curve. Rebuild() precomputes an arc-length table; every query after that is const,
// allocation-free and safe to call from several threads at once.

#include "platform/spline/SplineSample.h"

#include <cstddef>
#include <span>
#include <vector>

namespace Engine {

class SplineCurve {
public:
    /// An empty spline: length 0, every evaluation gives the origin facing +Z.
    SplineCurve() = default;
    /// A spline through `points` (world units), already rebuilt; `ups` as in SetUps().
    explicit SplineCurve(std::span<const Vector3> points, std::span<const Vector3> ups = {});

    // Editing. Setters only store; call Rebuild() once after a batch of edits. Queries read the
    // curve as it was at the last Rebuild().

    /// Replaces all control points (world units).
    void SetPoints(std::span<const Vector3> points);
    /// Moves one control point; an index past the end is ignored.
    void SetPoint(std::size_t index, const Vector3& position);
    /// Per-point up vectors, blended along each segment. Empty, or a count that differs from the
    /// point count, means every sample uses the world up instead.
    void SetUps(std::span<const Vector3> ups);
    /// The up used when there are no per-point ups; +Y unless set. A zero vector is ignored.
    void SetWorldUp(const Vector3& up);
    /// Recomputes the curve and its arc-length table from the stored points.
    void Rebuild();
    /// True when something was edited since the last Rebuild().
    bool IsDirty() const { return dirty_; }

    /// The control points as given (duplicates included).
    std::span<const Vector3> Points() const { return points_; }
    /// The per-point ups as given (may be empty).
    std::span<const Vector3> Ups() const { return ups_; }
    /// The world up used when there are no per-point ups.
    const Vector3& WorldUp() const { return worldUp_; }
    /// Number of control points as given.
    std::size_t PointCount() const { return points_.size(); }

    // Queries. Percents are clamped to [0, 1]; a NaN percent reads as 0.

    /// Fills `out` with the sample at `percent`.
    void Evaluate(double percent, SplineSample& out) const;
    /// The sample at `percent`, by value.
    SplineSample Evaluate(double percent) const;
    /// Only the position at `percent` (cheaper than a full sample).
    Vector3 EvaluatePosition(double percent) const;
    /// Percent reached after moving `distance` world units from `fromPercent` in `direction`; a
    /// negative distance moves the other way. Stops at 0 and 1 (exactly). On a spline of length 0
    /// any non-zero distance reaches the end it moves towards.
    double Travel(double fromPercent, float distance, SplineDirection direction = SplineDirection::Forward) const;
    /// Fills `out` with the point of the curve nearest to `point`, searched between percents `from`
    /// and `to` (swapped when given the wrong way round).
    void Project(const Vector3& point, SplineSample& out, double from = 0.0, double to = 1.0) const;
    /// Arc length in world units between two percents (order does not matter).
    double CalculateLength(double from = 0.0, double to = 1.0) const;
    /// Percent at which the curve passes control point `index` (clamped to the last point).
    double PointPercent(std::size_t index) const;

private:
    struct Segment {
        // Position on the segment at local t in [0, 1]: ((a t + b) t + c) t + d.
        glm::dvec3 a, b, c, d;
    };
    /// Nearest point of the curve between two table nodes, by chord guess and Newton refinement.
    struct Candidate {
        double u = 0.0;
        double distanceSq = 0.0;
    };

    glm::dvec3 PositionAt(double u) const;
    glm::dvec3 DerivativeAt(double u) const;
    double SegmentArcLength(std::size_t segment, double t0, double t1) const;
    /// Curve parameter (segment index + local t) at arc length `s`.
    double ParameterAtLength(double s) const;
    /// Arc length from the start at curve parameter `u`.
    double LengthAtParameter(double u) const;
    /// Table interval [node, node + 1] that holds curve parameter `u`.
    std::size_t NodeAtParameter(double u) const;
    Candidate RefineNearest(const glm::dvec3& point, double uLo, double uHi, double guess) const;
    void FillSample(double u, double percent, SplineSample& out) const;

    // As given.
    std::vector<Vector3> points_;
    std::vector<Vector3> ups_;
    Vector3 worldUp_{0, 1, 0};
    bool dirty_ = false;

    // Built by Rebuild(). Consecutive duplicate points are dropped, so every segment has length.
    std::vector<Vector3> curvePoints_;
    std::vector<Vector3> curveUps_;          // empty when the world up applies
    std::vector<std::size_t> curveIndexOf_;  // given point index -> curve point index
    std::vector<Segment> segments_;
    // Arc-length table: node k sits at curve parameter nodeU_[k], nodeLength_[k] world units from
    // the start, at nodePosition_[k]. Nodes run through every segment, both ends included.
    std::vector<double> nodeU_;
    std::vector<double> nodeLength_;
    std::vector<Vector3> nodePosition_;
    // Speed |dC/dt| at both ends of table interval k, within its segment.
    std::vector<double> nodeSpeedStart_;
    std::vector<double> nodeSpeedEnd_;
    double length_ = 0.0;
};

}  // namespace Engine
