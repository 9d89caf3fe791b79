/*
 * Works out the per-user data directory, creates it, and guards a directory with a lock file.
 * DataDirectoryFor() only computes the path, DefaultDataDirectory() feeds it the environment and
 * makes the directory, and DataDirectoryLock owns the open descriptor that carries the lock. The
 * directory has to exist before Acquire(), which creates only the lock file in it.
 */
#include "platform/prefs/DataDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <system_error>

namespace Engine {

namespace {
constexpr std::string_view applicationFolder = "pellwick";
}

std::filesystem::path DataDirectoryFor(std::string_view xdgDataHome, std::string_view home)
{
    const std::filesystem::path xdg(xdgDataHome);
    // With "/data" the result is "/data/pellwick"; with "data" it is relative, so the home
    // directory decides.
    if (!xdgDataHome.empty() && xdg.is_absolute()) {
        return xdg / applicationFolder;
    }
    const std::filesystem::path homePath(home);
    if (!home.empty() && homePath.is_absolute()) {
        return homePath / ".local" / "share" / applicationFolder;
    }
    return {};
}

std::optional<std::filesystem::path> DefaultDataDirectory(std::string* outError)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // getenv() gives null for an unset variable, which must not become a string_view; unset and
    // empty are treated alike.
    std::filesystem::path directory = DataDirectoryFor(xdg ? xdg : "", home ? home : "");
    if (directory.empty()) {
        if (outError) {
            *outError = "neither XDG_DATA_HOME nor HOME names an absolute directory";
        }
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory)) {
        if (outError) {
            *outError = "cannot create " + directory.string() + ": " + (error ? error.message() : "not a directory");
        }
        return std::nullopt;
    }
    return directory;
}

std::optional<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& directory, std::string& outError)
{
    const std::filesystem::path file = directory / FileName;
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock on after this process ends. O_NOFOLLOW makes the open fail when the lock file's name is
    // a symbolic link.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        outError = "cannot lock the data directory " + directory.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // flock: released by the kernel when the process ends, even by kill -9.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may change errno.
        const int reason = errno;
        ::close(fd);
        outError = reason == EWOULDBLOCK
                       ? "the data directory " + directory.string() + " is in use by another pellwick"
                       : "cannot lock the data directory " + directory.string() + ": " + std::strerror(reason);
        return std::nullopt;
    }
    return DataDirectoryLock(fd);
}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock
// that moved here.
DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept
{
    if (this != &other) {
        // Closing gives up the lock held so far. The lock file itself stays in the directory; its
        // presence alone means nothing.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataDirectoryLock::~DataDirectoryLock()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace Engine
