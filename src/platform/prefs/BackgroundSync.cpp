/*
 * Runs the syncs of one file on a worker thread, driven by three flags under one mutex. Request()
 * raises a flag, Run() takes it and syncs with the mutex released, and a failure waits in error_
 * until TakeError() collects it. One condition variable serves both the worker and WaitIdle(),
 * hence notify_all().
 */
#include "platform/prefs/BackgroundSync.h"

#include "platform/prefs/AtomicFile.h"

namespace Engine {

// thread_ is the last member declared, so the paths, mutex and flags exist before Run() first
// touches them.
BackgroundSync::BackgroundSync(std::filesystem::path file)
    : file_(std::move(file)), directory_(DirectoryOf(file_)), thread_([this] { Run(); })
{
}

BackgroundSync::~BackgroundSync()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundSync::Request()
{
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    changed_.notify_all();
}

void BackgroundSync::WaitIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !requested_ && !syncing_; });
}

std::string BackgroundSync::TakeError()
{
    std::lock_guard lock(mutex_);
    std::string error;
    error.swap(error_);
    return error;
}

void BackgroundSync::Run()
{
    std::string error;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return requested_ || stopping_; });
        if (!requested_) {
            return; // stopping, with nothing left to sync
        }
        // Cleared before the sync, not after: a request that comes in while the disk is busy
        // raises it again and gets a sync of its own.
        requested_ = false;
        syncing_ = true;
        lock.unlock();
        const bool synced = SyncReplacedFile(file_, directory_, error);
        lock.lock();
        syncing_ = false;
        // A later success does not clear an earlier error; it stays until it is taken.
        if (!synced) {
            error_ = error;
        }
        changed_.notify_all();
    }
}

} // namespace Engine
