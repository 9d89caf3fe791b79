#pragma once
// What the pellwick executable does once its command line is parsed.
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace Engine {
class Graphics;
class ScriptedInput;
}  // namespace Engine

namespace Pellwick {

class Host;

/// Runs the game as `options` say and returns the process exit code: 0 after the last frame (or
/// when the window closes), 1 when something stops the start (content, input script, data
/// directory in use by another instance) or a later scene cannot be loaded, with the message on
/// standard error.
int RunApp(const AppOptions& options);

/// The content directory to read: --content when given, else the project's content/ (as the
/// content system finds it), else the installed copy beside the executable (../share/pellwick/content).
std::filesystem::path ResolveContentDirectory(const AppOptions& options);

/// What the executable starts once it has its graphics and data directory: `host` started on the
/// content (--content or the project's) with the game's services on `dataDirectory` (--ads when
/// given; SDL's audio driver of --audio), fixed frame times when nothing is shown on screen, the input script of --input in
/// place of the window's input (kept in `outScript`), and the first scene (--scene, or the boot
/// scene) open. Returns an empty string, or the message of the error that stops the start.
std::string StartApp(Host& host, const AppOptions& options, Engine::Graphics& graphics,
                     const std::filesystem::path& dataDirectory, std::unique_ptr<Engine::ScriptedInput>& outScript);

}  // namespace Pellwick
