/*
 * Replaces a file whole and, as a separate step, makes the replacement survive a power cut.
 * ReplaceFile() fills a temporary file and renames it over the target without waiting for the
 * disk; SyncReplacedFile() later syncs the file, then its directory, and starts the browser copy.
 * The two share nothing but the paths, so the sync can run on another thread, and it covers
 * whichever file bears the name by then.
 */
#include "platform/prefs/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/prefs/BrowserStorage.h"

namespace Engine {

namespace {
// Reads errno, so it has to run right after the failed call, before a close() or unlink() can
// change it.
std::string Failure(std::string_view step, const std::filesystem::path& path)
{
    return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view contents)
{
    // write() may take fewer bytes than offered: of 10 it may take 4, and the next turn offers the
    // other 6. A signal that arrives before anything was written (EINTR) means try again, not
    // failure.
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SyncPath(const std::filesystem::path& path, int flags, std::string_view what, std::string& outError)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return true; // removed since it was written (its directory deleted): nothing left to keep
    }
    if (fd < 0) {
        outError = Failure(std::string("cannot open ") + std::string(what), path);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced) {
        outError = Failure(std::string("cannot sync ") + std::string(what), path);
    }
    ::close(fd);
    return synced;
}
} // namespace

bool ReplaceFile(const std::filesystem::path& path, const std::filesystem::path& temporary, std::string_view contents,
                 std::string& outError)
{
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        outError = Failure("cannot create", temporary);
        return false;
    }
    const bool written = WriteAll(fd, contents);
    if (!written) {
        outError = Failure("cannot write", temporary);
    }
    // close() can be the first call to report a delayed write error, so it is checked before the
    // rename. When the write had failed already, its message is kept.
    if (::close(fd) != 0 && written) {
        outError = Failure("cannot close", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        outError = Failure("cannot rename over", path);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path)
{
    std::filesystem::path directory = path.parent_path();
    // "prefs.json" has an empty parent. Opening an empty path fails with ENOENT, which SyncPath()
    // counts as success, so without the "." the directory would silently go unsynced.
    return directory.empty() ? std::filesystem::path(".") : directory;
}

bool SyncReplacedFile(const std::filesystem::path& path, const std::filesystem::path& directory, std::string& outError)
{
    // The file's blocks first, then the directory entry the rename changed.
    if (!SyncPath(path, O_RDONLY, "file", outError) || !SyncPath(directory, O_RDONLY | O_DIRECTORY, "directory", outError)) {
        return false;
    }
    PersistDataDirectory();
    return true;
}

} // namespace Engine
