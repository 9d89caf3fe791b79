#pragma once
// Reading a whole input file that anyone could have replaced: only regular files are read (a FIFO
// would block, /dev/zero never ends), and only up to a size limit.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

/// Largest file a text input (JSON, scripts, meshes) may be: far above anything real.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

/// The bytes of the regular file at `path`, at most `maxBytes` of them. Nothing, and `outError`
/// says why naming the path, when it is missing, not a regular file, larger than `maxBytes`, or
/// cannot be read. Opening never blocks.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& outError,
                                                         std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace Engine
