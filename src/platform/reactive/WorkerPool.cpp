/*
 * Runs submitted jobs on a fixed set of threads that take them in submission order from a growing
 * ring buffer. One mutex guards the ring, the running count and the pause and stop flags, while
 * the jobs run outside it. `workAvailable_` wakes workers; `idle_` wakes callers waiting until the
 * ring is empty and no job is running. Shutdown() first refuses new jobs, then joins the threads.
 */
#include "platform/reactive/WorkerPool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace Engine {

std::size_t WorkerPool::DefaultThreadCount()
{
    // The library may report 0 when the count is unknown; 0 and 1 both give one thread, 8 gives 7.
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 1 ? hardware - 1 : 1;
}

WorkerPool::WorkerPool(std::size_t threadCount, ErrorSink onJobError) : onJobError_(std::move(onJobError))
{
    if (!onJobError_) {
        onJobError_ = [](std::string_view message) {
            std::fprintf(stderr, "WorkerPool: job failed: %.*s\n", static_cast<int>(message.size()), message.data());
        };
    }
    threadCount = std::max<std::size_t>(threadCount, 1);
    constexpr std::size_t initialJobCapacity = 16;
    jobs_.resize(initialJobCapacity);
    threads_.reserve(threadCount);
    // Threads start last, since a worker uses the ring and the error sink straight away.
    for (std::size_t i = 0; i < threadCount; ++i) {
        threads_.emplace_back([this] { WorkerLoop(); });
    }
}

WorkerPool::~WorkerPool()
{
    Shutdown(ShutdownMode::FinishQueued);
}

bool WorkerPool::Submit(Job job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return false;
        }
        if (jobCount_ == jobs_.size()) {
            // Full: unroll the ring into a list twice as long.
            std::vector<Job> grown(jobs_.size() * 2);
            for (std::size_t i = 0; i < jobCount_; ++i) {
                // With 16 full slots and `firstJob_` at 14, the first two jobs come from slots 14
                // and 15 and the third from slot 0. The job being submitted then lands in slot 16
                // of 32.
                grown[i] = std::move(jobs_[(firstJob_ + i) % jobs_.size()]);
            }
            jobs_.swap(grown);
            firstJob_ = 0;
        }
        jobs_[(firstJob_ + jobCount_) % jobs_.size()] = std::move(job);
        ++jobCount_;
    }
    workAvailable_.notify_one();
    return true;
}

void WorkerPool::WaitIdle()
{
    std::unique_lock lock(mutex_);
    // Jobs held back by a pause still count, so this blocks until they have run or a shutdown has
    // dropped them.
    idle_.wait(lock, [this] { return jobCount_ == 0 && running_ == 0; });
}

void WorkerPool::SetPaused(bool paused)
{
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    if (!paused) {
        workAvailable_.notify_all();
    }
}

std::size_t WorkerPool::Shutdown(ShutdownMode mode)
{
    std::vector<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return 0;
        }
        stopping_ = true;
        if (mode == ShutdownMode::DropQueued) {
            dropped.reserve(jobCount_);
            while (jobCount_ > 0) {
                // The dropped jobs are destroyed on return, after the lock is released and the
                // threads are joined.
                dropped.push_back(PopFront());
            }
        }
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    // The pool may be idle now; wake anyone in WaitIdle().
    idle_.notify_all();
    return dropped.size();
}

void WorkerPool::WorkerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Stopping overrides a pause, so FinishQueued still runs the jobs left in a paused
            // pool.
            workAvailable_.wait(lock, [this] { return stopping_ || (!paused_ && jobCount_ > 0); });
            if (jobCount_ == 0) {
                return; // stopping and nothing left to finish
            }
            job = PopFront();
            // Counted under the same lock as the pop; otherwise WaitIdle() could see an empty ring
            // and nothing running before this job had started.
            ++running_;
        }
        if (const auto delay = jobDelay_.load(std::memory_order_relaxed); delay > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        }
        try {
            job();
        } catch (const std::exception& error) {
            onJobError_(error.what());
        } catch (...) {
            onJobError_("unknown exception");
        }
        job = nullptr; // captures die on the worker, before the pool may count as idle
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            --running_;
            idle = jobCount_ == 0 && running_ == 0;
        }
        if (idle) {
            idle_.notify_all();
        }
    }
}

// The caller holds `mutex_` and has checked that `jobCount_` is above zero.
WorkerPool::Job WorkerPool::PopFront()
{
    Job job = std::move(jobs_[firstJob_]);
    firstJob_ = (firstJob_ + 1) % jobs_.size();
    --jobCount_;
    return job;
}

} // namespace Engine
