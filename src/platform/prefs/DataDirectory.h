#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Where the game keeps its per-user data given the two environment values: `xdgDataHome` +
/// "/pellwick" when it is an absolute path (relative ones are invalid and ignored), else `home` +
/// "/.local/share/pellwick". Empty when neither is usable. Pure: reads and creates nothing.
[[nodiscard]] std::filesystem::path DataDirectoryFor(std::string_view xdgDataHome, std::string_view home);

/// DataDirectoryFor($XDG_DATA_HOME, $HOME), created if missing. Nothing (and `outError`, when
/// given, says why) when no directory can be worked out or created. The app uses this unless
/// `--data-dir DIR` names one.
[[nodiscard]] std::optional<std::filesystem::path> DefaultDataDirectory(std::string* outError = nullptr);

/// An exclusive lock on a data directory, held until destroyed (or the process ends, however it
/// ends): two programs writing one directory would lose each other's updates.
class DataDirectoryLock {
public:
    /// Name of the lock file inside the directory.
    static constexpr std::string_view FileName = "pellwick.lock";

    /// Takes the lock of `directory` without waiting. Nothing when another process holds it or
    /// the lock file cannot be opened; `outError` then names the directory.
    [[nodiscard]] static std::optional<DataDirectoryLock> Acquire(const std::filesystem::path& directory,
                                                                  std::string& outError);

    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
    ~DataDirectoryLock();

private:
    explicit DataDirectoryLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace Engine
