#pragma once
// Runs the started routines: each belongs to a behaviour (Behaviour::StartRoutine) or to the global
// runner (RoutineRunner), and the frame loop resumes those whose wait is over in step 4. One
// scheduler per running engine (the Runtime owns it).
//
// A behaviour's routines are stopped (destroyed, never resumed) when its object stops being active
// in the hierarchy or the behaviour is destroyed; disabling the behaviour alone leaves them running.
// The global runner's routines survive scene loads and end only when they finish or are stopped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"

namespace Engine {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler();
    /// Destroys the routines still running, unresumed.
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// The live instance; the engine (or a test) creates exactly one at a time.
    static RoutineScheduler& Instance();
    static bool HasInstance();

    /// Starts `routine` for `owner` (null: the global runner) and runs its first step now. Returns a
    /// null handle, with an error line, when the owner's object is not active or is being destroyed,
    /// and when the routine is empty. A routine that ends in its first step also returns a handle
    /// (which reads as not running).
    RoutineHandle Start(Routine routine, Behaviour* owner);
    /// Stops the routine if it is running and belongs to `owner` (null: the global runner). A routine
    /// that stops itself while running is destroyed as soon as it next waits.
    bool Stop(RoutineHandle routine, const Behaviour* owner);
    /// Stops every routine of `owner` (null: every routine of the global runner).
    void StopAll(const Behaviour* owner);
    /// Stops every routine of every owner.
    void StopEverything();
    bool IsRunning(RoutineHandle routine) const;
    /// Number of running routines.
    std::size_t Count() const { return live_; }

    /// Frame step 4: resumes, in start order, each routine whose wait is over in frame `frame` at
    /// game time `gameTime` and real time `realTime` (seconds).
    void ResumeDue(std::uint64_t frame, double gameTime, double realTime);

private:
    struct Entry {
        Routine::Handle root;  ///< null once the entry is finished
        Behaviour* owner = nullptr;
        std::uint64_t id = 0;
        bool global = false;
        bool running = false;
        bool stopRequested = false;
    };

    bool IsDue(const Entry& entry, std::uint64_t frame, double gameTime, double realTime) const;
    /// Resumes entry `index` and tidies up after the step.
    void Step(std::size_t index);
    /// Requests the end of entry `index`: at once, or after its step when it is running.
    void RequestStop(std::size_t index);
    void Finish(std::size_t index);
    void Compact();
    std::size_t IndexOf(std::uint64_t id) const;

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::size_t live_ = 0;
    int passDepth_ = 0;
    bool dirty_ = false;
};

/// The global owner of routines, for code that is not a behaviour (systems that start sequences).
class RoutineRunner {
public:
    /// Starts `routine`, running its first step now.
    static RoutineHandle Start(Routine routine) { return RoutineScheduler::Instance().Start(std::move(routine), nullptr); }
    /// Stops a routine started here.
    static bool Stop(RoutineHandle routine) { return RoutineScheduler::Instance().Stop(routine, nullptr); }
    /// Stops every routine started here.
    static void StopAll() { RoutineScheduler::Instance().StopAll(nullptr); }
    static bool IsRunning(RoutineHandle routine) { return RoutineScheduler::Instance().IsRunning(routine); }
};

}  // namespace Engine
