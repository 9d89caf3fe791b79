#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class BackgroundSync;

/// Receives one warning or error line (no trailing newline). The engine log plugs in here.
using PrefsLogSink = std::function<void(std::string_view line)>;

/// How a Preferences store behaves.
struct PreferencesOptions {
    /// true: every change is written to the file before the setter returns (the game sets rarely and
    /// never asks for a save, so nothing is lost on a crash). false: changes stay in memory until
    /// Save(), which lets a batch of changes reach the disk as one atomic replacement.
    bool SaveOnEveryChange = true;
    /// Where warnings go; empty: stderr.
    PrefsLogSink Log;
};

/// The key-value preference store: 32-bit ints, floats and strings under string keys, kept in
/// one JSON file `prefs.json` in the data directory. Main thread only (no locking).
///
/// Typed: a key holds one value of one type; setting a key of another type replaces it. A getter
/// asked for a key that holds another type returns its default, exactly as for an absent key (an
/// int stored as a string is not parsed, a float is not truncated).
///
/// The file is replaced atomically on every write (see ReplaceFile), so a crash leaves the old or
/// the new contents; a Batch makes several changes one write. A write reaches the page cache before
/// the setter (or Save) returns, so a crash of the process right after keeps it; the sync to disk,
/// which a power cut needs, runs on a background thread (see BackgroundSync) and is finished when
/// the store goes or Flush() returns. A failed write or sync is one error line naming the file; the
/// values stay in memory and the next write tries again. A file that cannot be read
/// at all (not a regular file, too large, I/O error, bad JSON, not an object) is renamed to
/// `prefs.json.bad-<UTC timestamp>` with a warning and the store starts empty, so every getter
/// returns its default. A file with some bad values (wrong type, out of range, unknown section, a
/// key in two sections) keeps the others: each bad value is dropped with a warning naming it, the
/// file as it was is copied to `prefs.json.bad-<UTC timestamp>` and the sound values are written back.
class Preferences {
public:
    /// Type of the value a key holds.
    enum class ValueType { Int, Float, String };
    /// Name of the file inside the data directory.
    static constexpr std::string_view FileName = "prefs.json";

    /// Opens the store of `dataDirectory` and loads its file if there is one. The directory is
    /// created on the first write if missing.
    explicit Preferences(std::filesystem::path dataDirectory, PreferencesOptions options = {});
    /// Waits for the last sync to disk.
    ~Preferences();
    Preferences(Preferences&&) noexcept;
    Preferences& operator=(Preferences&&) = delete;

    /// Whether `key` holds a value of any type.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    /// The type of the value under `key`, nothing when absent.
    [[nodiscard]] std::optional<ValueType> TypeOf(std::string_view key) const;
    /// The int under `key`, or `defaultValue` when absent or of another type.
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The float under `key`, or `defaultValue` when absent or of another type.
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string under `key`, or `defaultValue` when absent or of another type.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Stores an int under `key`.
    void SetInt(std::string_view key, std::int32_t value);
    /// Stores a float under `key`; NaN and infinities are kept too.
    void SetFloat(std::string_view key, float value);
    /// Stores a string under `key`. Strings must be UTF-8; invalid bytes are replaced by U+FFFD
    /// (with a warning) so that what is read back always equals what the file holds.
    void SetString(std::string_view key, std::string_view value);
    /// Removes `key`; nothing happens when it is absent.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Changes made while a Batch lives reach the disk together, in one atomic replacement when the
    /// last open batch ends (with SaveOnEveryChange; otherwise Save() writes them as always). A
    /// kill leaves all of them or none.
    class Batch {
    public:
        explicit Batch(Preferences& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& store_;
    };

    /// Writes the file if anything changed since the last successful write. True when the file now
    /// holds the values in memory; false after a failed write (logged; the changes stay pending
    /// and the next Save() tries again).
    bool Save();
    /// Waits until what was saved so far is synced to disk; false (logged) when the sync failed.
    bool Flush();
    /// Whether there are changes not yet on disk.
    [[nodiscard]] bool HasUnsavedChanges() const { return dirty_; }
    /// Full path of the file.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return path_; }
    /// Number of keys held.
    [[nodiscard]] std::size_t KeyCount() const { return values_.size(); }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    /// Stores `value` under `key`: in place when the key is held, else in a spare node.
    template <class T>
    void Put(std::string_view key, T&& value);

    void Load();
    void MoveAside(std::string_view reason);
    void KeepGoodValues(const std::vector<std::string>& dropped);
    [[nodiscard]] std::filesystem::path AsideName() const;
    void Changed();
    [[nodiscard]] bool Replace();
    [[nodiscard]] bool ReportSyncError();
    void Warn(const std::string& line) const;
    [[nodiscard]] const Value* Find(std::string_view key) const;

    std::filesystem::path directory_;
    std::filesystem::path path_;
    std::filesystem::path temporaryPath_;
    PreferencesOptions options_;
    Values values_;
    /// Nodes made with the store, for keys added later (a first win, a first skin) and given back by
    /// deleted ones: adding a key takes nothing from the heap while they last.
    std::vector<Values::node_type> spareNodes_;
    bool dirty_ = false;
    int openBatches_ = 0;
    /// The file's text, kept so that a save takes nothing from the heap once it has its size.
    std::string text_;
    std::unique_ptr<BackgroundSync> sync_;
};

} // namespace Engine
