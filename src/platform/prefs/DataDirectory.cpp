#include "platform/prefs/DataDirectory.h"

#include <cstdlib>
#include <system_error>

namespace Engine {

namespace {
constexpr std::string_view applicationFolder = "pellwick";
}

std::filesystem::path DataDirectoryFor(std::string_view xdgDataHome, std::string_view home)
{
    const std::filesystem::path xdg(xdgDataHome);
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

} // namespace Engine
