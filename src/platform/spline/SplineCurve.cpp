#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Points closer than this to the previous one are the same point: a zero-length segment has no
// direction and would divide by zero in the knot spacing.
constexpr float kDuplicateDistance = 1e-5f;
// Arc-length table spacing: about one node per world unit, within bounds per segment.
constexpr double kTableStep = 1.0;
constexpr int kMinSubdivisions = 8;
constexpr int kMaxSubdivisions = 64;
// Nearest-point search refines this many of the best table chords, so that a point equally near
// two stretches of a winding route still finds the nearer one.
constexpr int kProjectCandidates = 3;
// Far below what a float position can resolve on a route of a few hundred units.
constexpr double kEndSnapDistance = 1e-7;

// Five-point Gauss-Legendre rule on [-1, 1]: exact for polynomials up to degree 9, so the speed
// of a cubic integrates to near machine precision over a table interval.
constexpr double kGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                   0.9061798459386640};
constexpr double kGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};

double ClampPercent(double percent) {
    if (!(percent >= 0.0)) return 0.0;  // also catches NaN
    return percent > 1.0 ? 1.0 : percent;
}

glm::dvec3 ToDouble(const Vector3& v) { return glm::dvec3(v); }

// Turns `forward` and a wished-for `up` into an orthonormal frame. Falls back to a pitched frame
// when the up runs along the tangent (a vertical stretch under a world up).
void Orthonormalize(const glm::dvec3& forward, const glm::dvec3& wishedUp, SplineSample& out) {
    glm::dvec3 right = glm::cross(wishedUp, forward);
    double rightLength = glm::length(right);
    if (rightLength < 1e-9) {
        glm::dvec3 pitchedUp = glm::cross(forward, glm::dvec3(1, 0, 0));
        if (glm::length(pitchedUp) < 1e-9) pitchedUp = glm::cross(forward, glm::dvec3(0, 1, 0));
        right = glm::cross(pitchedUp, forward);
        rightLength = glm::length(right);
    }
    right /= rightLength;
    out.forward = Vector3(forward);
    out.right = Vector3(right);
    out.up = Vector3(glm::cross(forward, right));
}

}  // namespace

SplineCurve::SplineCurve(std::span<const Vector3> points, std::span<const Vector3> ups) {
    SetPoints(points);
    SetUps(ups);
    Rebuild();
}

void SplineCurve::SetPoints(std::span<const Vector3> points) {
    points_.assign(points.begin(), points.end());
    dirty_ = true;
}

void SplineCurve::SetPoint(std::size_t index, const Vector3& position) {
    if (index >= points_.size()) return;
    points_[index] = position;
    dirty_ = true;
}

void SplineCurve::SetUps(std::span<const Vector3> ups) {
    ups_.assign(ups.begin(), ups.end());
    dirty_ = true;
}

void SplineCurve::SetWorldUp(const Vector3& up) {
    if (glm::length(up) <= 0.0f) return;
    worldUp_ = glm::normalize(up);
    dirty_ = true;
}

void SplineCurve::Rebuild() {
    dirty_ = false;
    curvePoints_.clear();
    curveUps_.clear();
    curveIndexOf_.clear();
    segments_.clear();
    nodeU_.clear();
    nodeLength_.clear();
    nodePosition_.clear();
    nodeSpeedStart_.clear();
    nodeSpeedEnd_.clear();
    length_ = 0.0;

    const bool hasUps = !ups_.empty() && ups_.size() == points_.size();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (curvePoints_.empty() || glm::length(points_[i] - curvePoints_.back()) > kDuplicateDistance) {
            curvePoints_.push_back(points_[i]);
            if (hasUps) curveUps_.push_back(ups_[i]);
        }
        curveIndexOf_.push_back(curvePoints_.size() - 1);
    }

    const std::size_t count = curvePoints_.size();
    if (count < 2) return;

    // Centripetal Catmull-Rom as one cubic Hermite piece per segment. Knot spacing is the square
    // root of the chord length; missing end neighbours are mirrored so the end tangents follow
    // the first and last chords.
    segments_.reserve(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const glm::dvec3 p1 = ToDouble(curvePoints_[i]);
        const glm::dvec3 p2 = ToDouble(curvePoints_[i + 1]);
        const glm::dvec3 p0 = i > 0 ? ToDouble(curvePoints_[i - 1]) : 2.0 * p1 - p2;
        const glm::dvec3 p3 = i + 2 < count ? ToDouble(curvePoints_[i + 2]) : 2.0 * p2 - p1;
        const double dt0 = std::sqrt(glm::length(p1 - p0));
        const double dt1 = std::sqrt(glm::length(p2 - p1));
        const double dt2 = std::sqrt(glm::length(p3 - p2));
        glm::dvec3 m1 = (p1 - p0) / dt0 - (p2 - p0) / (dt0 + dt1) + (p2 - p1) / dt1;
        glm::dvec3 m2 = (p2 - p1) / dt1 - (p3 - p1) / (dt1 + dt2) + (p3 - p2) / dt2;
        m1 *= dt1;
        m2 *= dt1;
        Segment s;
        s.a = 2.0 * p1 - 2.0 * p2 + m1 + m2;
        s.b = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
        s.c = m1;
        s.d = p1;
        segments_.push_back(s);
    }

    for (std::size_t seg = 0; seg < segments_.size(); ++seg) {
        const double chord = glm::length(ToDouble(curvePoints_[seg + 1]) - ToDouble(curvePoints_[seg]));
        const int subdivisions =
            std::clamp(static_cast<int>(std::ceil(chord / kTableStep)), kMinSubdivisions, kMaxSubdivisions);
        for (int j = 0; j < subdivisions; ++j) {
            const double t0 = static_cast<double>(j) / subdivisions;
            const double t1 = static_cast<double>(j + 1) / subdivisions;
            nodeU_.push_back(static_cast<double>(seg) + t0);
            nodeLength_.push_back(length_);
            nodePosition_.push_back(j == 0 ? curvePoints_[seg] : Vector3(PositionAt(static_cast<double>(seg) + t0)));
            const Segment& sg = segments_[seg];
            nodeSpeedStart_.push_back(std::max(glm::length((3.0 * sg.a * t0 + 2.0 * sg.b) * t0 + sg.c), 1e-12));
            nodeSpeedEnd_.push_back(std::max(glm::length((3.0 * sg.a * t1 + 2.0 * sg.b) * t1 + sg.c), 1e-12));
            length_ += SegmentArcLength(seg, t0, t1);
        }
    }
    nodeU_.push_back(static_cast<double>(segments_.size()));
    nodeLength_.push_back(length_);
    nodePosition_.push_back(curvePoints_.back());
}

glm::dvec3 SplineCurve::PositionAt(double u) const {
    const std::size_t seg = std::min(static_cast<std::size_t>(u), segments_.size() - 1);
    const double t = u - static_cast<double>(seg);
    const Segment& s = segments_[seg];
    return ((s.a * t + s.b) * t + s.c) * t + s.d;
}

glm::dvec3 SplineCurve::DerivativeAt(double u) const {
    const std::size_t seg = std::min(static_cast<std::size_t>(u), segments_.size() - 1);
    const double t = u - static_cast<double>(seg);
    const Segment& s = segments_[seg];
    return (3.0 * s.a * t + 2.0 * s.b) * t + s.c;
}

double SplineCurve::SegmentArcLength(std::size_t segment, double t0, double t1) const {
    const Segment& s = segments_[segment];
    const double half = 0.5 * (t1 - t0);
    const double mid = 0.5 * (t1 + t0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        const double t = mid + half * kGaussNodes[i];
        sum += kGaussWeights[i] * glm::length((3.0 * s.a * t + 2.0 * s.b) * t + s.c);
    }
    return sum * half;
}

std::size_t SplineCurve::NodeAtParameter(double u) const {
    const auto it = std::upper_bound(nodeU_.begin(), nodeU_.end(), u);
    const std::ptrdiff_t k = (it - nodeU_.begin()) - 1;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(k, 0, static_cast<std::ptrdiff_t>(nodeU_.size()) - 2));
}

double SplineCurve::ParameterAtLength(double s) const {
    s = std::clamp(s, 0.0, length_);
    const auto it = std::upper_bound(nodeLength_.begin(), nodeLength_.end(), s);
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(nodeLength_.size()) - 2;
    const std::size_t k = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>((it - nodeLength_.begin()) - 1, 0, last));
    const double u0 = nodeU_[k], u1 = nodeU_[k + 1];
    const double s0 = nodeLength_[k], s1 = nodeLength_[k + 1];
    if (s1 <= s0) return u0;
    if (s <= s0) return u0;
    if (s >= s1) return u1;

    // The inverse of arc length over a short interval is smooth, and its slope at both nodes is
    // one over the speed there: a cubic Hermite guess is already close, and Newton on the arc
    // length (whose derivative is the speed) finishes it, usually in one step.
    const std::size_t seg = static_cast<std::size_t>(u0);
    const double base = static_cast<double>(seg);
    const double t0 = u0 - base, t1 = u1 - base;
    const double x = (s - s0) / (s1 - s0);
    const double slope = (s1 - s0) / (t1 - t0);
    const double m0 = slope / nodeSpeedStart_[k], m1 = slope / nodeSpeedEnd_[k];
    const double x2 = x * x, x3 = x2 * x;
    const double h = (x3 - 2.0 * x2 + x) * m0 + (-2.0 * x3 + 3.0 * x2) + (x3 - x2) * m1;
    double t = t0 + (t1 - t0) * std::clamp(h, 0.0, 1.0);
    const Segment& sg = segments_[seg];
    for (int iteration = 0; iteration < 4; ++iteration) {
        const double error = SegmentArcLength(seg, t0, t) - (s - s0);
        if (std::fabs(error) < 1e-12) break;
        const double speed = glm::length((3.0 * sg.a * t + 2.0 * sg.b) * t + sg.c);
        if (speed < 1e-12) break;
        t = std::clamp(t - error / speed, t0, t1);
        // Newton squares the error: from a micrometre off, one step lands far below float precision.
        if (std::fabs(error) < 1e-6) break;
    }
    return base + t;
}

double SplineCurve::LengthAtParameter(double u) const {
    const std::size_t k = NodeAtParameter(u);
    const std::size_t seg = static_cast<std::size_t>(nodeU_[k]);
    const double base = static_cast<double>(seg);
    const double t = std::min(u - base, 1.0);
    return nodeLength_[k] + SegmentArcLength(seg, nodeU_[k] - base, t);
}

void SplineCurve::FillSample(double u, double percent, SplineSample& out) const {
    out.percent = percent;
    if (segments_.empty()) {
        out.position = curvePoints_.empty() ? Vector3(0) : curvePoints_[0];
        glm::dvec3 up = ToDouble(curveUps_.empty() ? worldUp_ : curveUps_[0]);
        if (glm::length(up) < 1e-9) up = ToDouble(worldUp_);
        Orthonormalize(glm::dvec3(0, 0, 1), glm::normalize(up), out);
        return;
    }
    const std::size_t seg = std::min(static_cast<std::size_t>(u), segments_.size() - 1);
    const double t = u - static_cast<double>(seg);
    const Segment& s = segments_[seg];
    out.position = Vector3(((s.a * t + s.b) * t + s.c) * t + s.d);

    glm::dvec3 forward = (3.0 * s.a * t + 2.0 * s.b) * t + s.c;
    double speed = glm::length(forward);
    if (speed < 1e-12) {
        // Only possible at an isolated point of a pathological segment; the chord still has a way.
        forward = ToDouble(curvePoints_[seg + 1]) - ToDouble(curvePoints_[seg]);
        speed = glm::length(forward);
    }
    forward /= speed;

    glm::dvec3 up = ToDouble(worldUp_);
    if (!curveUps_.empty()) {
        const glm::dvec3 blended = glm::mix(ToDouble(curveUps_[seg]), ToDouble(curveUps_[seg + 1]), t);
        if (glm::length(blended) > 1e-9) up = glm::normalize(blended);
    }
    Orthonormalize(forward, up, out);
}

void SplineCurve::Evaluate(double percent, SplineSample& out) const {
    const double p = ClampPercent(percent);
    const double u = segments_.empty() ? 0.0 : ParameterAtLength(p * length_);
    FillSample(u, p, out);
}

SplineSample SplineCurve::Evaluate(double percent) const {
    SplineSample sample;
    Evaluate(percent, sample);
    return sample;
}

Vector3 SplineCurve::EvaluatePosition(double percent) const {
    if (segments_.empty()) return curvePoints_.empty() ? Vector3(0) : curvePoints_[0];
    return Vector3(PositionAt(ParameterAtLength(ClampPercent(percent) * length_)));
}

double SplineCurve::Travel(double fromPercent, float distance, SplineDirection direction) const {
    const double from = ClampPercent(fromPercent);
    if (distance == 0.0f || std::isnan(distance)) return from;
    const double signedDistance = direction == SplineDirection::Forward ? distance : -static_cast<double>(distance);
    if (length_ <= 0.0) return signedDistance > 0.0 ? 1.0 : 0.0;
    const double to = ClampPercent(from + signedDistance / length_);
    // A step that lands on an end up to rounding lands on it exactly, so arrival tests hold.
    if ((1.0 - to) * length_ < kEndSnapDistance) return 1.0;
    if (to * length_ < kEndSnapDistance) return 0.0;
    return to;
}

SplineCurve::Candidate SplineCurve::RefineNearest(const glm::dvec3& point, double uLo, double uHi,
                                                         double guess) const {
    // Newton on d/dt |C(t) - point|^2 / 2 = (C - point) . C', kept inside [uLo, uHi] (one segment).
    const std::size_t seg = std::min(static_cast<std::size_t>(uLo), segments_.size() - 1);
    const double base = static_cast<double>(seg);
    const double tLo = uLo - base, tHi = uHi - base;
    const Segment& s = segments_[seg];
    auto distanceSqAt = [&](double t) {
        const glm::dvec3 d = ((s.a * t + s.b) * t + s.c) * t + s.d - point;
        return glm::dot(d, d);
    };
    double t = std::clamp(guess - base, tLo, tHi);
    for (int iteration = 0; iteration < 8; ++iteration) {
        const glm::dvec3 offset = ((s.a * t + s.b) * t + s.c) * t + s.d - point;
        const glm::dvec3 d1 = (3.0 * s.a * t + 2.0 * s.b) * t + s.c;
        const glm::dvec3 d2 = 6.0 * s.a * t + 2.0 * s.b;
        const double slope = glm::dot(offset, d1);
        double curvature = glm::dot(d1, d1) + glm::dot(offset, d2);
        // Where the distance is not locally convex, a plain gradient step still goes downhill.
        if (curvature <= 1e-12) curvature = std::max(glm::dot(d1, d1), 1e-12);
        const double next = std::clamp(t - slope / curvature, tLo, tHi);
        if (std::fabs(next - t) < 1e-12) break;
        t = next;
    }
    Candidate best{base + t, distanceSqAt(t)};
    for (const double end : {tLo, tHi}) {
        const double d = distanceSqAt(end);
        if (d < best.distanceSq) best = Candidate{base + end, d};
    }
    return best;
}

void SplineCurve::Project(const Vector3& point, SplineSample& out, double from, double to) const {
    double lo = ClampPercent(from), hi = ClampPercent(to);
    if (lo > hi) std::swap(lo, hi);
    if (segments_.empty() || hi - lo <= 0.0) {
        Evaluate(lo, out);
        return;
    }
    const double uLo = ParameterAtLength(lo * length_);
    const double uHi = ParameterAtLength(hi * length_);
    const std::size_t kLo = NodeAtParameter(uLo);
    // A range ending exactly on a node ends in the interval before it.
    std::size_t kHi = NodeAtParameter(uHi);
    if (kHi > kLo && nodeU_[kHi] >= uHi) --kHi;
    const glm::dvec3 target = ToDouble(point);
    const Vector3 loPosition(PositionAt(uLo));
    const Vector3 hiPosition(PositionAt(uHi));

    // Coarse: distance to each table chord inside the range; keep the best few.
    struct Coarse {
        double distanceSq, uA, uB, guess;
    };
    Coarse best[kProjectCandidates]{};
    int bestCount = 0;
    for (std::size_t k = kLo; k <= kHi; ++k) {
        const double uA = k == kLo ? uLo : nodeU_[k];
        const double uB = k == kHi ? uHi : nodeU_[k + 1];
        const glm::dvec3 a = ToDouble(k == kLo ? loPosition : nodePosition_[k]);
        const glm::dvec3 b = ToDouble(k == kHi ? hiPosition : nodePosition_[k + 1]);
        const glm::dvec3 chord = b - a;
        const double chordSq = glm::dot(chord, chord);
        const double f = chordSq > 0.0 ? std::clamp(glm::dot(target - a, chord) / chordSq, 0.0, 1.0) : 0.0;
        const glm::dvec3 nearest = a + chord * f;
        const Coarse c{glm::dot(nearest - target, nearest - target), uA, uB, uA + (uB - uA) * f};
        int slot;
        if (bestCount < kProjectCandidates) {
            slot = bestCount++;
        } else if (c.distanceSq < best[kProjectCandidates - 1].distanceSq) {
            slot = kProjectCandidates - 1;
        } else {
            continue;
        }
        best[slot] = c;
        while (slot > 0 && best[slot].distanceSq < best[slot - 1].distanceSq) {
            std::swap(best[slot], best[slot - 1]);
            --slot;
        }
    }

    // Fine: the true nearest point of the curve near each coarse candidate.
    Candidate nearest = RefineNearest(target, best[0].uA, best[0].uB, best[0].guess);
    for (int i = 1; i < bestCount; ++i) {
        const Candidate c = RefineNearest(target, best[i].uA, best[i].uB, best[i].guess);
        if (c.distanceSq < nearest.distanceSq) nearest = c;
    }
    const double percent = std::clamp(LengthAtParameter(nearest.u) / length_, lo, hi);
    FillSample(nearest.u, percent, out);
}

double SplineCurve::CalculateLength(double from, double to) const {
    return std::fabs(ClampPercent(to) - ClampPercent(from)) * length_;
}

double SplineCurve::PointPercent(std::size_t index) const {
    if (curveIndexOf_.empty() || segments_.empty()) return 0.0;
    const std::size_t curveIndex = curveIndexOf_[std::min(index, curveIndexOf_.size() - 1)];
    if (curveIndex + 1 >= curvePoints_.size()) return 1.0;
    return LengthAtParameter(static_cast<double>(curveIndex)) / length_;
}

}  // namespace Engine
