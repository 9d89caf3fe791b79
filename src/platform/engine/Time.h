#pragma once
// Frame time, game time and real time. The frame loop's TimeKeeper advances them once a frame;
// everything else reads them through the static Time functions.
//
// Game time is the time at the start of the frame: 0 in the first frame, then the sum of the frame
// times of the frames since. Headless runs use a fixed frame time (1/60 s by default), so a run is
// repeatable frame by frame; windowed runs measure real time between frames, capped so that a stall
// (a breakpoint, a suspended laptop) does not become one enormous step.
#include <cstdint>
#include <functional>

namespace Engine {

/// Where real time comes from: seconds since an arbitrary start, never decreasing.
using RealClock = std::function<double()>;

/// The process's steady clock, in seconds.
RealClock SteadyRealClock();

/// How the frame loop measures frames.
struct TimeSettings {
    /// Use `fixedFrameTime` for every frame instead of measuring real time (headless runs).
    bool useFixedFrameTime = true;
    /// Length of a frame when `useFixedFrameTime` is on, seconds (1/60 typical).
    double fixedFrameTime = 1.0 / 60.0;
    /// Longest measured frame that counts, seconds; longer stalls are cut to this.
    double maximumDeltaTime = 1.0 / 3.0;
    /// Length of one physics step, seconds (50 Hz).
    double fixedStep = 1.0 / 50.0;
    /// Most physics steps in one frame; a frame that falls further behind drops the rest.
    int maxFixedStepsPerFrame = 4;
    /// Weight of the newest frame in the smoothed frame time, (0, 1].
    double smoothing = 0.2;
};

/// Read-only view of the running frame loop's clock. Before any frame loop exists every value is 0
/// (TimeScale() 1, FixedDeltaTime() 1/50).
class Time {
public:
    /// Game time seconds this frame stands for (frame time times time scale). Inside a physics step:
    /// the fixed step.
    static float DeltaTime();
    /// Frame time without the time scale, seconds.
    static float UnscaledDeltaTime();
    /// Frame time averaged over the last few frames, seconds (scaled).
    static float SmoothDeltaTime();
    /// Length of one physics step, seconds (0.02).
    static float FixedDeltaTime();
    /// Game time at the start of this frame, seconds (scaled; 0 in the first frame).
    static double GameTime();
    /// Like GameTime() without the time scale.
    static double UnscaledGameTime();
    /// Real seconds since the frame loop started, read now (not at the start of the frame).
    static double RealTimeSinceStartup();
    /// Number of the current frame: 1 in the first Tick, 0 before it.
    static std::uint64_t FrameCount();
    /// Factor between real frame time and game time; 1 normal, 0 paused. Negative values count as 0.
    static float TimeScale();
    static void SetTimeScale(float scale);
    /// True while the physics steps of the frame run.
    static bool InFixedStep();

    /// Slack when comparing game times that were summed frame by frame (seconds): a wait for 2 s
    /// at 1/60 s a frame ends in frame 121 even though 120 additions of 1/60 fall a hair short.
    static constexpr double kTolerance = 1e-7;
};

/// The frame loop's clock: one per running engine (the Runtime owns it). Creating one makes it the
/// clock that Time reads.
class TimeKeeper {
public:
    /// `clock` empty: the steady clock.
    explicit TimeKeeper(const TimeSettings& settings = {}, RealClock clock = {});
    ~TimeKeeper();
    TimeKeeper(const TimeKeeper&) = delete;
    TimeKeeper& operator=(const TimeKeeper&) = delete;

    /// The clock Time reads, or null.
    static TimeKeeper* Current();

    /// Starts the next frame: counts it and advances frame time and game time.
    void BeginFrame();
    /// Number of physics steps due in this frame (at most maxFixedStepsPerFrame); call once per frame
    /// after BeginFrame. Steps keep pace with game time: they run while the physics clock is at least
    /// one step behind it.
    int TakeFixedSteps();
    /// Marks the physics steps of the frame as running (DeltaTime() then reads the fixed step).
    void SetInFixedStep(bool inFixedStep) { inFixedStep_ = inFixedStep; }

    const TimeSettings& Settings() const { return settings_; }
    double RealNow() const;

    // The values Time reads.
    float DeltaTime() const { return inFixedStep_ ? static_cast<float>(settings_.fixedStep) : static_cast<float>(delta_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float SmoothDeltaTime() const { return static_cast<float>(smoothDelta_); }
    double GameTime() const { return gameTime_; }
    double UnscaledGameTime() const { return unscaledGameTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
    bool InFixedStep() const { return inFixedStep_; }

private:
    TimeSettings settings_;
    RealClock clock_;
    double realStart_ = 0.0;
    double lastFrameReal_ = 0.0;
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double smoothDelta_ = 0.0;
    double gameTime_ = 0.0;
    double unscaledGameTime_ = 0.0;
    double physicsTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;
};

}  // namespace Engine
