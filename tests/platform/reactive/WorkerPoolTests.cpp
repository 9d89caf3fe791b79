/*
 * Runs jobs on a WorkerPool and checks where they run, in what order, and what becomes of them on
 * pause, shutdown or an exception. RunAsync links the pool to a Single: the work runs on a worker,
 * its result or error settles the Single, and the subscriber hears of it when the main thread
 * drains its queue. The BlockedPool fixture holds a pool's one worker inside a job, so the tests
 * control what is still queued when Shutdown begins.
 */
#include "platform/reactive/Async.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Engine {
namespace {

TEST(WorkerPool, ThreadCountIsAtLeastOne)
{
    EXPECT_GE(WorkerPool::DefaultThreadCount(), 1u);
    // A request for zero threads is raised to one; with no worker, submitted jobs would never run.
    WorkerPool pool(0);
    EXPECT_EQ(pool.ThreadCount(), 1u);
}

TEST(WorkerPool, WorkerResultsComeBackOnlyOnTheThreadThatDrains)
{
    constexpr int jobCount = 64;
    MainThreadQueue queue;
    queue.MakeCurrent();
    const std::thread::id mainThread = std::this_thread::get_id();
    WorkerPool pool(4);

    // Indexed by job, while deliveredOn grows in delivery order. Both are written by the
    // subscriber callbacks during Drain, on this thread, so they need no lock.
    std::vector<std::thread::id> workerOfJob(jobCount);
    std::vector<std::thread::id> deliveredOn;
    int completions = 0;
    for (int job = 0; job < jobCount; ++job) {
        // The result of each job is the id of the thread it ran on, which lets the callback
        // compare where the work ran with where it was delivered.
        RunAsync(pool, [] { return std::this_thread::get_id(); })
            .Subscribe([&, job](const std::thread::id& worker) {
                workerOfJob[job] = worker;
                deliveredOn.push_back(std::this_thread::get_id());
            },
                       {}, [&] { ++completions; });
    }
    // Waiting first means every job has settled its Single, so the pending count below is exactly
    // 64 and not a matter of timing.
    pool.WaitIdle();
    // Every job has finished, yet nothing reached the subscribers: they wait for the drain.
    EXPECT_TRUE(deliveredOn.empty());
    EXPECT_EQ(queue.Pending(), static_cast<std::size_t>(jobCount));

    queue.Drain();
    ASSERT_EQ(deliveredOn.size(), static_cast<std::size_t>(jobCount));
    EXPECT_EQ(completions, jobCount);
    for (int job = 0; job < jobCount; ++job) {
        EXPECT_EQ(deliveredOn[job], mainThread);
        EXPECT_NE(workerOfJob[job], mainThread) << "job " << job << " ran on the main thread";
    }
}

TEST(WorkerPool, APausedPoolStartsNothingUntilResumedAndStillFinishesItsQueueOnShutdown)
{
    std::atomic<int> ran{0};
    {
        WorkerPool pool(2);
        pool.SetPaused(true);
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(pool.Submit([&] { ++ran; }));
        // Gives the workers time to take a job if pausing did not hold them back.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ran.load(), 0);
        pool.SetPaused(false);
        pool.WaitIdle();
        EXPECT_EQ(ran.load(), 8);

        // Leaves three jobs queued when the closing brace destroys the pool. Its destructor has to
        // run them despite the pause, which makes 8 + 3 = 11.
        pool.SetPaused(true);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.Submit([&] { ++ran; }));
    }
    EXPECT_EQ(ran.load(), 11) << "jobs queued while paused run when the pool shuts down";
}

// Blocks the only worker of a pool until released, so jobs queue up behind it.
class BlockedPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::promise<void> started;
        std::future<void> hasStarted = started.get_future();
        // This job has to be running before a test starts. If it were still queued, DropQueued
        // could drop it too and the counts would be off by one.
        ASSERT_TRUE(pool.Submit([this, &started] {
            started.set_value();
            release.get_future().wait();
        }));
        hasStarted.wait(); // the worker is inside the blocking job, not about to take it
    }
    void TearDown() override
    {
        // Frees the worker when a test ended early without calling Release; otherwise destroying
        // the pool would wait on it forever. The flag matters because a second set_value on the
        // same promise throws.
        if (!released) {
            release.set_value();
        }
    }
    void Release()
    {
        release.set_value();
        released = true;
    }
    // Submits counting jobs until the pool starts refusing, i.e. until Shutdown() has begun.
    int SubmitUntilRefused()
    {
        int accepted = 0;
        // A refusal is how this thread learns that Shutdown has begun on the other one. The jobs
        // accepted until then wait behind the blocked worker, and their number is the result the
        // tests check against.
        while (pool.Submit([this] { ran.fetch_add(1); })) {
            ++accepted;
        }
        return accepted;
    }

    // The jobs use release and ran, so both are declared before the pool: members are destroyed in
    // reverse order, and the pool goes first.
    std::promise<void> release;
    bool released = false;
    std::atomic<int> ran{0};
    WorkerPool pool{1};
};

TEST_F(BlockedPool, FinishQueuedRunsEveryJobSubmittedBeforeShutdown)
{
    // Starts at a value other than the expected 0, so the check proves that the result of Shutdown
    // was stored.
    std::size_t dropped = 99;
    // Shutdown waits for the blocked worker, and this thread is the one that releases it, so
    // calling it here directly would deadlock.
    std::thread stopper([&] { dropped = pool.Shutdown(WorkerPool::ShutdownMode::FinishQueued); });
    const int accepted = SubmitUntilRefused();
    Release();
    stopper.join();
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(ran.load(), accepted);
    EXPECT_FALSE(pool.Submit([this] { ran.fetch_add(1); }));
}

TEST_F(BlockedPool, DropQueuedDestroysJobsThatHadNotStarted)
{
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(pool.Submit([this] { ran.fetch_add(1); }));
    }
    std::size_t dropped = 0;
    std::thread stopper([&] { dropped = pool.Shutdown(WorkerPool::ShutdownMode::DropQueued); });
    const int acceptedDuringShutdown = SubmitUntilRefused();
    Release();
    stopper.join();
    EXPECT_EQ(ran.load(), 0);
    // The blocking job had already started and is not counted: the total is the ten jobs above
    // plus those accepted before the refusal.
    EXPECT_EQ(dropped, static_cast<std::size_t>(10 + acceptedDuringShutdown));
    // A repeated Shutdown is allowed and finds nothing left to drop.
    EXPECT_EQ(pool.Shutdown(), 0u);
}

TEST_F(BlockedPool, JobsQueuedPastTheQueuesFirstSizeRunInSubmissionOrder)
{
    // The blocking job was taken from the queue's first slot, so the queue wraps before it grows.
    std::vector<int> order;
    constexpr int jobs = 40;
    for (int i = 0; i < jobs; ++i) {
        // The pool has a single worker, so the jobs append to order one at a time without a lock.
        // WaitIdle comes before this thread reads the vector.
        ASSERT_TRUE(pool.Submit([&order, i] { order.push_back(i); }));
    }
    Release();
    pool.WaitIdle();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(jobs));
    for (int i = 0; i < jobs; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(WorkerPool, ThrowingJobIsReportedAndTheWorkerCarriesOn)
{
    std::mutex mutex;
    std::vector<std::string> errors;
    // The handler is called on the worker thread, hence the mutex around errors.
    WorkerPool pool(1, [&](std::string_view message) {
        std::lock_guard lock(mutex);
        errors.emplace_back(message);
    });
    std::atomic<bool> laterJobRan{false};
    pool.Submit([] { throw std::runtime_error("bake failed"); });
    // With one worker, this job can run only if that thread survived the exception before it.
    pool.Submit([&] { laterJobRan = true; });
    pool.WaitIdle();
    EXPECT_TRUE(laterJobRan.load());
    std::lock_guard lock(mutex);
    EXPECT_EQ(errors, (std::vector<std::string>{"bake failed"}));
}

TEST(RunAsync, FailingWorkAndRefusedJobsSettleTheSingleWithAnError)
{
    MainThreadQueue queue;
    queue.MakeCurrent();
    WorkerPool pool(2);
    std::vector<std::string> errors;
    bool valueSeen = false;
    auto onValue = [&](const int&) { valueSeen = true; };
    auto onError = [&](const std::string& message) { errors.push_back(message); };

    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // and onValue takes an int.
    RunAsync(pool, []() -> int { throw std::runtime_error("no cut"); }).Subscribe(onValue, onError);
    pool.WaitIdle();
    queue.Drain();
    pool.Shutdown();
    // The pool refuses this job, so RunAsync itself has to settle the Single with an error;
    // otherwise the subscriber would wait forever.
    RunAsync(pool, [] { return 1; }).Subscribe(onValue, onError);
    queue.Drain();

    EXPECT_FALSE(valueSeen);
    EXPECT_EQ(errors, (std::vector<std::string>{"no cut", "worker pool is shut down"}));
}

} // namespace
} // namespace Engine
