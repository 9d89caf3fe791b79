#include "platform/spline/SplineFollowerState.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SplineFollowerState::SetPercent(double percent) {
    _percent = percent >= 0.0 ? std::min(percent, 1.0) : 0.0;  // NaN reads as 0
    _justReachedEnd = false;
}

void SplineFollowerState::SetDistance(const SplineCurve& spline, double distance) {
    const double length = spline.CalculateLength();
    SetPercent(length > 0.0 ? distance / length : 0.0);
}

bool SplineFollowerState::EndReached() const {
    if (_wrapMode != SplineWrapMode::Stop) return false;
    return (_followSpeed > 0.0f && _percent >= 1.0) || (_followSpeed < 0.0f && _percent <= 0.0);
}

const SplineSample& SplineFollowerState::Advance(const SplineCurve& spline, float deltaSeconds) {
    _justReachedEnd = false;
    const double step = static_cast<double>(_followSpeed) * deltaSeconds;
    if (_following && step != 0.0 && std::isfinite(step)) {
        const double length = spline.CalculateLength();
        switch (_wrapMode) {
            case SplineWrapMode::Stop: {
                const bool wasAtEnd = EndReached();
                _percent = spline.Travel(_percent, static_cast<float>(step));
                _justReachedEnd = !wasAtEnd && EndReached();
                break;
            }
            case SplineWrapMode::Loop: {
                if (length <= 0.0) break;
                double s = std::fmod(_percent * length + step, length);
                if (s < 0.0) s += length;
                _percent = std::clamp(s / length, 0.0, 1.0);
                break;
            }
            case SplineWrapMode::PingPong: {
                if (length <= 0.0) break;
                // A whole there-and-back changes nothing, so only the remainder is walked; it
                // bounces at most twice.
                double s = _percent * length + std::fmod(step * _pingPongSign, 2.0 * length);
                for (int bounce = 0; bounce < 3; ++bounce) {
                    if (s > length) {
                        s = 2.0 * length - s;
                    } else if (s < 0.0) {
                        s = -s;
                    } else {
                        break;
                    }
                    _pingPongSign = -_pingPongSign;
                }
                _percent = std::clamp(s / length, 0.0, 1.0);
                break;
            }
        }
    }
    spline.Evaluate(_percent, _sample);
    return _sample;
}

}  // namespace Engine
