/*
 * Merges two flat JSON files into one typed key-value map, serves reads from it by key, and can
 * read both files again on a worker. Each read builds a Snapshot of values, error lines and report
 * without touching shared state. Impl then swaps in the new map, logs the errors and runs the
 * handlers, on the main thread. A map is replaced as a whole and not edited once in place, so a
 * worker can compare against the old one while getters go on reading.
 */
#include "platform/prefs/RemoteSettings.h"

#include "platform/files/JsonText.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

namespace {

using Json = nlohmann::json;
using Value = std::variant<bool, std::int64_t, double, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

constexpr int responseRead = 200;
constexpr int responseBad = 400;
constexpr int responseMissing = 404;

// Everything one read of the two files produced; built off the main thread, applied on it.
struct Snapshot {
    Values values;
    std::vector<std::string> errors;
    FetchCompletedInfo info;
};

enum class FileStatus { Missing, Read, Bad };

// Lays the file's entries over what `values` already holds, so the later call wins. A key that is
// absent or skipped here keeps its earlier value: defaults {"a": 1} under an override {"a": null}
// leave a at 1, plus an error line.
FileStatus MergeFile(const std::filesystem::path& path, bool mustExist, Values& values,
                     std::vector<std::string>& errors)
{
    std::error_code existsError;
    // The error_code overload does not throw; a failed check gives false, so the file then counts
    // as missing, not bad.
    if (!mustExist && !std::filesystem::exists(path, existsError)) {
        return FileStatus::Missing;
    }
    const ParsedJson<Json> parsed = ReadJsonFile<Json>(path);
    if (!parsed.value) {
        errors.push_back("Remote settings: " + parsed.error + "; its values are not used");
        return FileStatus::Bad;
    }
    const Json& root = *parsed.value;
    if (!root.is_object()) {
        errors.push_back("Remote settings: " + path.string() + ": the top level is not an object; its values are not used");
        return FileStatus::Bad;
    }
    for (const auto& [key, entry] : root.items()) {
        // Integers must be tested before is_number(), which accepts them too. An unsigned value
        // above the int64 maximum, such as 9223372036854775808, falls through and is kept as a
        // double.
        if (entry.is_boolean()) {
            values.insert_or_assign(key, entry.get<bool>());
        } else if (entry.is_number_integer() &&
                   (!entry.is_number_unsigned() ||
                    entry.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
            values.insert_or_assign(key, entry.get<std::int64_t>());
        } else if (entry.is_number()) {
            values.insert_or_assign(key, entry.get<double>());
        } else if (entry.is_string()) {
            values.insert_or_assign(key, entry.get<std::string>());
        } else {
            errors.push_back("Remote settings: " + path.string() + ": \"" + key +
                             "\" is not a number, boolean or string; skipped");
        }
    }
    return FileStatus::Read;
}

// A null `before` means there is nothing to compare with, and SettingsChanged stays false.
Snapshot ReadSettings(const std::filesystem::path& defaultsFile, const std::filesystem::path& overrideFile,
                      const Values* before)
{
    Snapshot snapshot;
    // The defaults go first so that the override can replace them. Their status is not reported; a
    // failure shows only in the error lines.
    MergeFile(defaultsFile, true, snapshot.values, snapshot.errors);
    const FileStatus server = MergeFile(overrideFile, false, snapshot.values, snapshot.errors);
    snapshot.info.FromServer = server == FileStatus::Read;
    snapshot.info.ServerResponse = server == FileStatus::Read  ? responseRead
                                   : server == FileStatus::Bad ? responseBad
                                                               : responseMissing;
    // Variants compare by type first, so 1 turning into 1.0 is a change. A bad override can also
    // cause one, as its keys fall back to the defaults.
    snapshot.info.SettingsChanged = before != nullptr && *before != snapshot.values;
    return snapshot;
}

} // namespace

struct RemoteSettings::Impl {
    std::filesystem::path defaultsFile;
    std::filesystem::path overrideFile;
    PrefsLogSink log;
    std::shared_ptr<const Values> values = std::make_shared<Values>();
    std::vector<std::pair<std::shared_ptr<DisposeFlag>, FetchHandler>> handlers;
    // Set while a fetch waits to be applied; repeated Fetch() calls get copies of it.
    std::optional<Single<FetchCompletedInfo>> inFlight;

    // The result points into the current map, so don't keep it past the next Take().
    const Value* Find(std::string_view key) const
    {
        const auto found = values->find(key);
        return found == values->end() ? nullptr : &found->second;
    }

    // Moves only the values out; `info` stays usable for Complete() and Fetch().
    void Take(Snapshot& snapshot)
    {
        for (const std::string& error : snapshot.errors) {
            log(error);
        }
        values = std::make_shared<const Values>(std::move(snapshot.values));
    }

    // The values are in place and the fetch is marked finished before the first handler runs, so
    // handlers read new settings and see IsFetching() as false.
    void Complete(Snapshot& snapshot)
    {
        Take(snapshot);
        inFlight.reset();
        // Handlers may subscribe or dispose while we go; new ones wait for the next completion.
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Tested right before each call, so a handler disposed by an earlier one in this round
            // is skipped.
            if (handlers[i].first->IsSet()) {
                continue;
            }
            // Called through a copy, because a subscription made inside may reallocate the vector
            // and destroy the stored function while it runs.
            FetchHandler handler = handlers[i].second;
            handler(snapshot.info);
        }
        // Erased only after the loop, since removal would shift the indices it uses.
        std::erase_if(handlers, [](const auto& entry) { return entry.first->IsSet(); });
    }
};

RemoteSettings::RemoteSettings(std::filesystem::path contentDefaultsFile, std::filesystem::path dataDirectory,
                               PrefsLogSink log)
    : impl_(std::make_shared<Impl>())
{
    impl_->defaultsFile = std::move(contentDefaultsFile);
    impl_->overrideFile = std::move(dataDirectory) / FileName;
    impl_->log = std::move(log);
    // Must come before Take(), which calls the log for every error line; calling an empty
    // std::function throws.
    if (!impl_->log) {
        impl_->log = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    }
    Snapshot snapshot = ReadSettings(impl_->defaultsFile, impl_->overrideFile, nullptr);
    impl_->Take(snapshot);
}

RemoteSettings::~RemoteSettings()
{
    // No delivery comes any more: the subscribers' handles read as inactive from now on.
    for (auto& entry : impl_->handlers) {
        entry.first->Set();
    }
}

bool RemoteSettings::HasKey(std::string_view key) const
{
    return impl_->Find(key) != nullptr;
}

// A whole number outside 32 bits, such as 3000000000, gives the default instead of being cut, and
// so does 5.0, which is held as a double.
std::int32_t RemoteSettings::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const Value* value = impl_->Find(key);
    const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    if (number == nullptr || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return defaultValue;
    }
    return static_cast<std::int32_t>(*number);
}

float RemoteSettings::GetFloat(std::string_view key, float defaultValue) const
{
    const Value* value = impl_->Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const auto* real = std::get_if<double>(value)) {
        // Beyond a float's range the value would read as infinity.
        return std::fabs(*real) <= static_cast<double>(FLT_MAX) ? static_cast<float>(*real) : defaultValue;
    }
    if (const auto* whole = std::get_if<std::int64_t>(value)) {
        // Any int64 is within a float's range, but above 2^24 it may be rounded: 16777217 reads as
        // 16777216.
        return static_cast<float>(*whole);
    }
    return defaultValue;
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) const
{
    const Value* value = impl_->Find(key);
    const auto* flag = value ? std::get_if<bool>(value) : nullptr;
    return flag ? *flag : defaultValue;
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const
{
    const Value* value = impl_->Find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

Subscription RemoteSettings::SubscribeFetchCompleted(FetchHandler handler)
{
    auto flag = std::make_shared<DisposeFlag>();
    // The flag is shared with the returned Subscription; a disposed entry stays in the list until
    // the next completion removes it.
    impl_->handlers.emplace_back(flag, std::move(handler));
    return Subscription(flag);
}

bool RemoteSettings::IsFetching() const
{
    return impl_->inFlight.has_value();
}

Single<FetchCompletedInfo> RemoteSettings::Fetch(WorkerPool& pool, SyncContext mainThread)
{
    // The arguments of this second call are ignored.
    if (impl_->inFlight) {
        return *impl_->inFlight;
    }
    SingleSource<FetchCompletedInfo> source;
    if (mainThread.IsEmpty()) {
        Snapshot snapshot = ReadSettings(impl_->defaultsFile, impl_->overrideFile, impl_->values.get());
        impl_->Complete(snapshot);
        source.SetValue(snapshot.info);
        return source.GetSingle();
    }

    // Set before the job is submitted, so the completion that clears it cannot come first.
    impl_->inFlight = source.GetSingle();
    std::weak_ptr<Impl> weakImpl = impl_;
    // The job owns copies of the paths and a share of the old map, so it needs nothing from Impl
    // while reading.
    const bool accepted = pool.Submit([defaultsFile = impl_->defaultsFile, overrideFile = impl_->overrideFile,
                                       before = impl_->values, weakImpl, mainThread, source]() mutable {
        auto snapshot = std::make_shared<Snapshot>(ReadSettings(defaultsFile, overrideFile, before.get()));
        const FetchCompletedInfo info = snapshot->info;
        const bool posted = mainThread.Post([weakImpl, snapshot] {
            // If the store is gone by now the values are dropped, yet the Single still reports the
            // fetch.
            if (auto impl = weakImpl.lock()) {
                impl->Complete(*snapshot);
            }
        });
        // Settled after the post, so main-thread subscribers hear it after the handlers.
        if (posted) {
            source.SetValue(info);
        } else {
            source.SetError("the main-thread queue is gone");
        }
    });
    if (!accepted) {
        // Cleared so that the next Fetch() tries again instead of returning this failed Single.
        impl_->inFlight.reset();
        impl_->log("Remote settings: fetch refused, the worker pool is shut down");
        source.SetError("worker pool is shut down");
    }
    return source.GetSingle();
}

} // namespace Engine
