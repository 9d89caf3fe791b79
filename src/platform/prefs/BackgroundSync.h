#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace Engine {

/// Syncs one file (and its directory entry) to disk on a thread of its own, so that the thread that
/// replaced the file does not wait for the disk. Requests made while a sync runs are coalesced into
/// one more sync after it, which sees the newest file. The thread starts with the object (a request
/// then takes nothing from the heap) and is joined, after a last sync of what was requested, when
/// the object goes.
class BackgroundSync {
public:
    explicit BackgroundSync(std::filesystem::path file);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    /// Asks for a sync of the file as it is now (or newer).
    void Request();
    /// Waits until every sync requested so far has finished.
    void WaitIdle();
    /// The error of the last failed sync since the previous call, empty when none failed.
    [[nodiscard]] std::string TakeError();

private:
    void Run();

    std::filesystem::path file_;
    std::filesystem::path directory_;  // named once: a sync takes nothing from the heap
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool syncing_ = false;
    bool stopping_ = false;
    std::string error_;
    std::thread thread_;
};

} // namespace Engine
