#include "platform/prefs/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/prefs/BrowserStorage.h"

namespace Engine {

namespace {
std::string Failure(std::string_view step, const std::filesystem::path& path)
{
    return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view contents)
{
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
} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string& outError)
{
    std::filesystem::path temporary = path;
    temporary += atomicTemporarySuffix;

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        outError = Failure("cannot create", temporary);
        return false;
    }
    // Synced before the rename: otherwise a power cut could leave the new name on empty blocks.
    const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
    if (!written) {
        outError = Failure("cannot write", temporary);
    }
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
    // The rename lives in the directory; sync it too so the new name survives a power cut.
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0) {
        outError = Failure("cannot open directory", directory);
        return false;
    }
    const bool synced = ::fsync(directoryFd) == 0;
    if (!synced) {
        outError = Failure("cannot sync directory", directory);
    }
    ::close(directoryFd);
    if (synced) PersistDataDirectory();
    return synced;
}

} // namespace Engine
