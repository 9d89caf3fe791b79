#pragma once
// What the pellwick executable does once its command line is parsed.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace Engine {
class ContentDatabase;
class Runtime;
}  // namespace Engine

namespace Pellwick {

class GameServices;

/// Runs the game as `options` say and returns the process exit code: 0 after the last frame (or
/// when the window closes), 1 when something stops the start (content, input script, data
/// directory), with the message on standard error.
int RunApp(const AppOptions& options);

/// The content directory to read: --content when given, else the project's content/ (as the
/// content system finds it), else the installed copy beside the executable (../share/pellwick/content).
std::filesystem::path ResolveContentDirectory(const AppOptions& options);

/// Where the content system meets the app: registers the component types, opens the content in
/// `directory`, starts the game's services on `dataDirectory` (preferences, remote settings,
/// stand-in services, tuning; `ads`, when not empty, the ad network's outcome), makes the content
/// the runtime's scene loader and loads the first scene (`scene`, or the boot scene when empty).
/// Returns an empty string, or the message of the error that stops the start.
std::string StartContent(Engine::Runtime& runtime, const std::filesystem::path& directory, const std::string& scene,
                         const std::filesystem::path& dataDirectory, std::unique_ptr<Engine::ContentDatabase>& outContent,
                         std::unique_ptr<GameServices>& outServices, std::string_view ads = {});

}  // namespace Pellwick
