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

} // namespace Engine
