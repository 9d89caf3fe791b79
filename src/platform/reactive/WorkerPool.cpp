#include "platform/reactive/WorkerPool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace Engine {

std::size_t WorkerPool::DefaultThreadCount()
{
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 1 ? hardware - 1 : 1;
}

WorkerPool::WorkerPool(std::size_t threadCount, ErrorSink onJobError) : _onJobError(std::move(onJobError))
{
    if (!_onJobError) {
        _onJobError = [](std::string_view message) {
            std::fprintf(stderr, "WorkerPool: job failed: %.*s\n", static_cast<int>(message.size()), message.data());
        };
    }
    threadCount = std::max<std::size_t>(threadCount, 1);
    _threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) {
        _threads.emplace_back([this] { WorkerLoop(); });
    }
}

WorkerPool::~WorkerPool()
{
    Shutdown(ShutdownMode::FinishQueued);
}

bool WorkerPool::Submit(std::function<void()> job)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return false;
        }
        _jobs.push_back(std::move(job));
    }
    _workAvailable.notify_one();
    return true;
}

void WorkerPool::WaitIdle()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _running == 0; });
}

void WorkerPool::SetPaused(bool paused)
{
    {
        std::lock_guard lock(_mutex);
        _paused = paused;
    }
    if (!paused) {
        _workAvailable.notify_all();
    }
}

std::size_t WorkerPool::Shutdown(ShutdownMode mode)
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return 0;
        }
        _stopping = true;
        if (mode == ShutdownMode::DropQueued) {
            dropped.swap(_jobs);
        }
    }
    _workAvailable.notify_all();
    for (std::thread& thread : _threads) {
        thread.join();
    }
    // The pool may be idle now; wake anyone in WaitIdle().
    _idle.notify_all();
    return dropped.size();
}

void WorkerPool::WorkerLoop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _workAvailable.wait(lock, [this] { return _stopping || (!_paused && !_jobs.empty()); });
            if (_jobs.empty()) {
                return; // stopping and nothing left to finish
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
            ++_running;
        }
        if (const auto delay = _jobDelay.load(std::memory_order_relaxed); delay > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        }
        try {
            job();
        } catch (const std::exception& error) {
            _onJobError(error.what());
        } catch (...) {
            _onJobError("unknown exception");
        }
        job = nullptr; // captures die on the worker, before the pool may count as idle
        bool idle = false;
        {
            std::lock_guard lock(_mutex);
            --_running;
            idle = _jobs.empty() && _running == 0;
        }
        if (idle) {
            _idle.notify_all();
        }
    }
}

} // namespace Engine
