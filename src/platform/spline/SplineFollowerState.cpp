/*
 * Steps a percent along a spline by speed times time and applies the wrap mode at the ends. Stop
 * leaves the clamping to Travel(), while Loop and PingPong turn the percent into a distance, wrap
 * or reflect it, and convert back. Advance() then samples the spline, moved or not.
 */
#include "platform/spline/SplineFollowerState.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SplineFollowerState::SetPercent(double percent) {
    percent_ = percent >= 0.0 ? std::min(percent, 1.0) : 0.0;  // NaN reads as 0
    justReachedEnd_ = false;
}

void SplineFollowerState::SetDistance(const SplineCurve& spline, double distance) {
    const double length = spline.CalculateLength();
    SetPercent(length > 0.0 ? distance / length : 0.0);
}

bool SplineFollowerState::EndReached() const {
    if (wrapMode_ != SplineWrapMode::Stop) return false;
    return (followSpeed_ > 0.0f && percent_ >= 1.0) || (followSpeed_ < 0.0f && percent_ <= 0.0);
}

const SplineSample& SplineFollowerState::Advance(const SplineCurve& spline, float deltaSeconds) {
    justReachedEnd_ = false;
    const double step = static_cast<double>(followSpeed_) * deltaSeconds;
    if (following_ && step != 0.0 && std::isfinite(step)) {
        const double length = spline.CalculateLength();
        switch (wrapMode_) {
            case SplineWrapMode::Stop: {
                // Read before the move, so the flag marks only the step that arrives, not later
                // ones pushing against the end.
                const bool wasAtEnd = EndReached();
                percent_ = spline.Travel(percent_, static_cast<float>(step));
                justReachedEnd_ = !wasAtEnd && EndReached();
                break;
            }
            case SplineWrapMode::Loop: {
                if (length <= 0.0) break;
                // With length 10, percent 0.9 and step 3, 12 wraps to 2, giving 0.2. A backward
                // step can leave a negative remainder, hence the added length.
                double s = std::fmod(percent_ * length + step, length);
                if (s < 0.0) s += length;
                percent_ = std::clamp(s / length, 0.0, 1.0);
                break;
            }
            case SplineWrapMode::PingPong: {
                if (length <= 0.0) break;
                // A whole there-and-back changes nothing, so only the remainder is walked; it
                // bounces at most twice.
                double s = percent_ * length + std::fmod(step * pingPongSign_, 2.0 * length);
                // With length 10, s = 12 reflects to 8 and flips the sign once; s = 24 reflects to
                // -4, then 4, and the two flips cancel.
                for (int bounce = 0; bounce < 3; ++bounce) {
                    if (s > length) {
                        s = 2.0 * length - s;
                    } else if (s < 0.0) {
                        s = -s;
                    } else {
                        break;
                    }
                    pingPongSign_ = -pingPongSign_;
                }
                percent_ = std::clamp(s / length, 0.0, 1.0);
                break;
            }
        }
    }
    spline.Evaluate(percent_, sample_);
    return sample_;
}

}  // namespace Engine
