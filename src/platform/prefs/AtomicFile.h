#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// Suffix of the temporary file ReplaceFile() writes beside its target.
inline constexpr std::string_view atomicTemporarySuffix = ".tmp";

/// Replaces the file at `path` with `contents` so that a crash or kill of the process at any moment
/// leaves either the old or the new file, never a mix: the bytes go to `temporary` (`path` +
/// atomicTemporarySuffix, in the same directory) and it is renamed over `path`. The new file lives
/// in the page cache only: SyncReplacedFile() makes it survive a power cut. On failure `outError`
/// says which step failed and the temporary file is removed. Allocates nothing unless it fails.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& path, const std::filesystem::path& temporary,
                               std::string_view contents, std::string& outError);

/// The directory holding `path`: its parent, "." when it names none.
[[nodiscard]] std::filesystem::path DirectoryOf(const std::filesystem::path& path);
/// Syncs the file at `path` and the directory entry naming it (in `directory`, its DirectoryOf) to
/// disk, then copies the data directory to the browser's storage where there is one. False, with
/// the failed step in `outError`, when the disk refused; true when the file is gone (nothing left
/// to keep). Allocates nothing unless it fails.
[[nodiscard]] bool SyncReplacedFile(const std::filesystem::path& path, const std::filesystem::path& directory,
                                    std::string& outError);

} // namespace Engine
