#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/reactive/InplaceFunction.h"

namespace Engine {

/// A fixed set of worker threads running submitted jobs in submission order (several at once).
/// Used for the geometry of asynchronous splits and for collider baking; jobs hand their results
/// back by posting to a captured SyncContext, never by touching main-thread state.
///
/// Shutdown is deterministic: with ShutdownMode::FinishQueued every job submitted before Shutdown()
/// runs to its end; with ShutdownMode::DropQueued jobs not yet started are destroyed unrun and
/// running ones finish. Either way Submit() is refused from the moment Shutdown() starts, and
/// Shutdown() returns only after every thread has been joined. The destructor finishes queued work.
class WorkerPool {
public:
    /// A job: kept in place (or in a kept block), so submitting one takes nothing from the heap.
    using Job = InplaceFunction<void()>;
    /// What Shutdown() does with jobs that have not started.
    enum class ShutdownMode { FinishQueued, DropQueued };
    /// Receives the message of a job that threw; called on the worker thread.
    using ErrorSink = std::function<void(std::string_view message)>;

    /// hardware_concurrency() - 1 (the main thread keeps a core), at least 1.
    [[nodiscard]] static std::size_t DefaultThreadCount();

    /// Starts `threadCount` workers (0 counts as 1). A job that throws is reported to `onJobError`
    /// (default: a line on stderr) and the worker carries on.
    explicit WorkerPool(std::size_t threadCount = DefaultThreadCount(), ErrorSink onJobError = {});
    /// Shutdown(ShutdownMode::FinishQueued).
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues `job` to run on a worker. Any thread. Returns false (job dropped unrun) once
    /// Shutdown() has started. The queue grows only past the jobs it has held at once so far.
    bool Submit(Job job);
    /// Blocks until no job is queued or running. Not from a job.
    void WaitIdle();
    /// Stops the pool as described above; returns the number of jobs dropped unrun. Idempotent
    /// (later calls return 0). Not from a job (a worker cannot join itself).
    std::size_t Shutdown(ShutdownMode mode = ShutdownMode::FinishQueued);
    /// Makes every job wait `delay` on its worker before it runs: a slow machine on purpose, for
    /// tests that must not depend on how fast the workers are. Zero (the default): no wait.
    void SetJobDelay(std::chrono::microseconds delay) { jobDelay_.store(delay.count(), std::memory_order_relaxed); }
    /// While paused, queued jobs wait and no new job starts (running ones finish): a test holds the
    /// workers between frames this way, so results arrive at a frame that does not depend on their
    /// speed. WaitIdle() while paused with jobs queued would never return.
    void SetPaused(bool paused);
    /// Number of worker threads.
    [[nodiscard]] std::size_t ThreadCount() const { return threads_.size(); }

private:
    void WorkerLoop();
    Job PopFront();  // under the lock, with a job queued

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable idle_;
    std::vector<Job> jobs_;  ///< a ring: `jobCount_` jobs from `firstJob_`
    std::size_t firstJob_ = 0;
    std::size_t jobCount_ = 0;
    std::vector<std::thread> threads_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    bool paused_ = false;
    ErrorSink onJobError_;
    std::atomic<std::chrono::microseconds::rep> jobDelay_{0};
};

} // namespace Engine
