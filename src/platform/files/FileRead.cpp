#include "platform/files/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

std::string Problem(const std::filesystem::path& path, const std::string& what) { return path.string() + ": " + what; }

/// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& outError,
                                           std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        outError = Problem(path, std::string("cannot open: ") + std::strerror(errno));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) {
        outError = Problem(path, std::string("cannot read: ") + std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        outError = Problem(path, "not a regular file");
        return std::nullopt;
    }
    const auto limitText = [maxBytes] { return "larger than the limit of " + std::to_string(maxBytes) + " bytes"; };
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        outError = Problem(path, std::to_string(status.st_size) + " bytes, " + limitText());
        return std::nullopt;
    }
    std::string contents;
    contents.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    // The file may grow while it is read: read until the end, never past the limit. Once the
    // size it had is read, a small probe tells the usual end from growth without doubling the
    // buffer (megabytes of zeroed pages for a large file).
    char probe[512];
    while (true) {
        const bool full = filled == contents.size();
        if (full && contents.size() > maxBytes) {
            outError = Problem(path, limitText());
            return std::nullopt;
        }
        const ssize_t got = full ? ::read(file.fd, probe, sizeof(probe)) : ::read(file.fd, contents.data() + filled, contents.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            outError = Problem(path, std::string("cannot read: ") + std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0) break;
        if (full) {
            const std::size_t grown = std::min(maxBytes + 1, std::max<std::size_t>(4096, contents.size() * 2));
            contents.resize(std::max(grown, filled + static_cast<std::size_t>(got)));
            std::memcpy(contents.data() + filled, probe, static_cast<std::size_t>(got));
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) {
        outError = Problem(path, limitText());
        return std::nullopt;
    }
    contents.resize(filled);
    return contents;
}

}  // namespace Engine
