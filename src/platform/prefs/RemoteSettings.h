#pragma once

#include "platform/prefs/Preferences.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/Single.h"
#include "platform/reactive/Subscription.h"
#include "platform/reactive/WorkerPool.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// What a finished fetch reports. The "server" of this stand-in is the file
/// `remote_settings.json` in the data directory, laid over the content defaults.
struct FetchCompletedInfo {
    /// Whether the override file was there and read.
    bool FromServer = false;
    /// Whether any value differs from before the fetch.
    bool SettingsChanged = false;
    /// 200 when the override file was read, 404 when there is none, 400 when it is bad.
    int ServerResponse = 0;
};

/// Settings the game reads by key (ad pacing, consent), with defaults per read. Values come from
/// the content default file, overridden key by key by `remote_settings.json` in the data
/// directory; both are flat JSON objects of numbers, booleans and strings. A file with bad JSON or
/// a non-object top level contributes nothing (an error line names it), so its keys read as the
/// other file's values or the caller's defaults; a single value of another kind (null, array,
/// object) is skipped with an error line naming the file and the key. Main thread only.
///
/// Reads are typed: GetInt wants a JSON integer within 32 bits; GetFloat takes any JSON number;
/// GetBool only true/false; GetString only strings. Anything else gives the caller's default.
class RemoteSettings {
public:
    /// Receives the fetch report, on the main thread.
    using FetchHandler = std::function<void(const FetchCompletedInfo&)>;
    /// Name of the override file inside the data directory.
    static constexpr std::string_view FileName = "remote_settings.json";

    /// Loads both files now, so values are there before the first fetch. `log` receives error
    /// lines (empty: stderr).
    RemoteSettings(std::filesystem::path contentDefaultsFile, std::filesystem::path dataDirectory,
                   PrefsLogSink log = {});
    ~RemoteSettings();
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    /// Whether any file gives `key` a value.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    /// Integer setting, or `defaultValue`.
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// Number setting, or `defaultValue`.
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// Boolean setting, or `defaultValue`.
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue = false) const;
    /// String setting, or `defaultValue`.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Registers `handler` for every later fetch completion (it stays registered until disposed).
    /// Handlers run on the main thread in registration order, after the new values are in place.
    /// A handler registered after a completion hears only later ones; to hear the one under way
    /// (or already finished), subscribe to the Single that Fetch() returns.
    Subscription SubscribeFetchCompleted(FetchHandler handler);

    /// Reads both files again on a worker of `pool`. A Drain() of `mainThread`'s queue then puts
    /// the new values in place and runs the fetch-completed handlers; the returned Single's
    /// subscribers are told after that (the same or the next Drain()). Error lines about the files
    /// are logged on the main thread too. While a fetch is under way, Fetch() returns that one. With an empty `mainThread` the
    /// fetch happens inline, before Fetch() returns. If the pool refuses the job (shut down) the
    /// Single fails and the handlers never run.
    Single<FetchCompletedInfo> Fetch(WorkerPool& pool, SyncContext mainThread = MainThreadQueue::Current());
    /// Whether a fetch has been started and its result not yet applied.
    [[nodiscard]] bool IsFetching() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace Engine
