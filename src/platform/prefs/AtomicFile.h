#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// Suffix of the temporary file WriteFileAtomically() writes beside its target.
inline constexpr std::string_view atomicTemporarySuffix = ".tmp";

/// Replaces the file at `path` with `contents` so that a crash or kill at any moment leaves either
/// the old or the new file, never a mix: the bytes go to `path` + ".tmp" in the same directory,
/// are synced to disk, renamed over `path`, then the directory entry is synced. On failure
/// `outError` says which step failed and the temporary file is removed.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                                       std::string& outError);

} // namespace Engine
