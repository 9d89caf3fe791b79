#include "platform/prefs/BackgroundSync.h"

#include "platform/prefs/AtomicFile.h"

namespace Engine {

BackgroundSync::BackgroundSync(std::filesystem::path file) : _file(std::move(file)), _thread([this] { Run(); }) {}

BackgroundSync::~BackgroundSync()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _thread.join();
}

void BackgroundSync::Request()
{
    {
        std::lock_guard lock(_mutex);
        _requested = true;
    }
    _changed.notify_all();
}

void BackgroundSync::WaitIdle()
{
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_requested && !_syncing; });
}

std::string BackgroundSync::TakeError()
{
    std::lock_guard lock(_mutex);
    std::string error;
    error.swap(_error);
    return error;
}

void BackgroundSync::Run()
{
    std::string error;
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _requested || _stopping; });
        if (!_requested) {
            return; // stopping, with nothing left to sync
        }
        _requested = false;
        _syncing = true;
        lock.unlock();
        const bool synced = SyncReplacedFile(_file, error);
        lock.lock();
        _syncing = false;
        if (!synced) {
            _error = error;
        }
        _changed.notify_all();
    }
}

} // namespace Engine
