/*
 * Measures frames and keeps game time, unscaled time and a separate physics clock. The static Time
 * functions forward to the one registered TimeKeeper and return defaults when there is none. Each
 * frame, BeginFrame must run before TakeFixedSteps, which moves the physics clock towards the new
 * game time in whole steps.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace Engine {

namespace {
TimeKeeper* current = nullptr;
}

RealClock SteadyRealClock() {
    return [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

float Time::DeltaTime() { return current ? current->DeltaTime() : 0.0f; }
float Time::UnscaledDeltaTime() { return current ? current->UnscaledDeltaTime() : 0.0f; }
float Time::SmoothDeltaTime() { return current ? current->SmoothDeltaTime() : 0.0f; }
float Time::FixedDeltaTime() {
    return static_cast<float>(current ? current->Settings().fixedStep : TimeSettings{}.fixedStep);
}
double Time::GameTime() { return current ? current->GameTime() : 0.0; }
double Time::UnscaledGameTime() { return current ? current->UnscaledGameTime() : 0.0; }
double Time::RealTimeSinceStartup() { return current ? current->RealNow() : 0.0; }
std::uint64_t Time::FrameCount() { return current ? current->FrameCount() : 0; }
float Time::TimeScale() { return current ? current->TimeScale() : 1.0f; }
void Time::SetTimeScale(float scale) {
    // Without a keeper the value is dropped, not stored for a later one, which starts at 1.
    if (current) current->SetTimeScale(scale);
}
bool Time::InFixedStep() { return current && current->InFixedStep(); }

TimeKeeper::TimeKeeper(const TimeSettings& settings, RealClock clock)
    : settings_(settings), clock_(clock ? std::move(clock) : SteadyRealClock()) {
    assert(current == nullptr && "one TimeKeeper at a time");
    assert(settings_.fixedFrameTime > 0.0 && settings_.fixedStep > 0.0);
    realStart_ = clock_();
    lastFrameReal_ = realStart_;
    current = this;
}

TimeKeeper::~TimeKeeper() {
    if (current == this) current = nullptr;
}

TimeKeeper* TimeKeeper::Current() { return current; }

double TimeKeeper::RealNow() const { return clock_() - realStart_; }

void TimeKeeper::BeginFrame() {
    const double realNow = clock_();
    double unscaled = settings_.fixedFrameTime;
    // The first frame has no previous one to measure against (start-up work would count as a frame).
    if (!settings_.useFixedFrameTime && frameCount_ > 0) {
        // With the default cap, a 5 s stall counts as 1/3 s.
        unscaled = std::clamp(realNow - lastFrameReal_, 0.0, settings_.maximumDeltaTime);
    }
    // Updated in the first frame too, so the second is measured from here.
    lastFrameReal_ = realNow;
    unscaledDelta_ = unscaled;
    delta_ = unscaled * timeScale_;
    if (frameCount_ == 0) {
        smoothDelta_ = delta_;
    } else {
        // With smoothing 0.2, a smoothed 0.010 and a new 0.020 give 0.012.
        smoothDelta_ += (delta_ - smoothDelta_) * settings_.smoothing;
        gameTime_ += delta_;
        unscaledGameTime_ += unscaledDelta_;
    }
    ++frameCount_;
}

int TimeKeeper::TakeFixedSteps() {
    const double step = settings_.fixedStep;
    int steps = 0;
    // At 1/60 s frames and 1/50 s steps, the first two frames run no step; the third, at 0.0333 s,
    // runs one and leaves 0.0133 s for later. The tolerance lets a step run on time when the
    // summed frames fall slightly short.
    while (physicsTime_ + step <= gameTime_ + Time::kTolerance && steps < settings_.maxFixedStepsPerFrame) {
        physicsTime_ += step;
        ++steps;
    }
    // Too far behind to catch up: drop the backlog rather than fall further behind every frame.
    if (physicsTime_ + step <= gameTime_ + Time::kTolerance) physicsTime_ = gameTime_;
    return steps;
}

}  // namespace Engine
