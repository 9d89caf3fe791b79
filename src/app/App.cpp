#include "app/App.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <system_error>
#include <unistd.h>

#include "app/ContactSheet.h"
#include "app/DrawEveryNth.h"
#include "game/Game.h"
#include "game/Host.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/DevelopmentBuild.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Graphics.h"
#include "platform/sdk/AdMediation.h"
#include "tools/autoplay/Autoplay.h"

namespace Pellwick {

namespace {

std::atomic<bool> stopSignalled{false};

void OnStopSignal(int) { stopSignalled.store(true); }

/// Reports what stops the start (on standard error and in the log file) and gives the exit code.
int StartFailed(const std::string& message) {
    Engine::Log::Error(message);
    return 1;
}

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Compiled programs and baked font atlases. Not in the browser: its data directory is mirrored to
// the page's storage on every write, and WebGL2 has no program binaries.
std::filesystem::path RenderCacheDirectory(const std::filesystem::path& dataDirectory) {
#ifdef __EMSCRIPTEN__
    (void)dataDirectory;
    return {};
#else
    return dataDirectory / "cache";
#endif
}

std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::getpid()) << 32);
}

}  // namespace

std::filesystem::path ResolveContentDirectory(const AppOptions& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    const std::filesystem::path project = Engine::ContentDatabase::DefaultDirectory();
    std::error_code error;
    if (std::filesystem::is_directory(project, error)) return project;
    const std::filesystem::path exe = ExecutableDirectory();
    if (!exe.empty()) {
        const std::filesystem::path installed = exe.parent_path() / "share" / "pellwick" / "content";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return project;  // missing: the error names where it was looked for
}

std::string StartApp(Host& host, const AppOptions& options, Engine::Graphics& graphics,
                     const std::filesystem::path& dataDirectory, std::unique_ptr<Engine::ScriptedInput>& outScript) {
    HostOptions hostOptions;
    hostOptions.content = ResolveContentDirectory(options);
    hostOptions.data = dataDirectory;
    hostOptions.graphics = &graphics;
    // Headless and offscreen runs (bots, tests, screenshots) repeat frame by frame; a window on
    // screen follows the real clock unless asked not to.
    hostOptions.fixedFrameTime = options.fixedStep || graphics.Headless() || graphics.GetWindow()->IsOffscreen();
    if (!options.ads.empty()) {
        hostOptions.ads = Engine::Sdk::ParseAdOutcome(options.ads);
        if (!hostOptions.ads) return "unknown ad outcome " + options.ads;
    }
    hostOptions.audioDriver = options.audioDriver;
    if (!options.inputScript.empty()) {
        Engine::InputScript parsed = Engine::LoadInputScript(options.inputScript);
        if (!parsed.Ok()) return parsed.error;
        Engine::Log::Info("input script " + options.inputScript.string() + ": " + std::to_string(parsed.events.size()) +
                          " events");
        outScript = std::make_unique<Engine::ScriptedInput>(std::move(parsed.events));
    }
    if (Engine::Result<void> started = host.Start(hostOptions); !started) return started.Error();
    if (outScript) host.SetInputSource(outScript.get());
    if (Engine::Result<Engine::Scene*> opened = host.Open(options.scene); !opened) return opened.Error();
    return {};
}

namespace {

/// One run of the game as the command line asks, stepped by the engine's frame loop.
class AppSession final : public Engine::FrameSession {
public:
    /// Sets everything up; the exit code (with the message logged) when something stops the start.
    int Start(const AppOptions& options);
    bool Frame() override;
    int Finish() override;

private:
    AppOptions _options;
    std::optional<Engine::DataDirectoryLock> _lock;
    std::unique_ptr<Engine::Graphics> _graphics;
    // Declared before the host, so they outlive the host that reads them.
    std::unique_ptr<Engine::ScriptedInput> _script;
    std::unique_ptr<Autoplay> _bot;
    std::unique_ptr<ContactSheet> _sheet;
    std::unique_ptr<DrawEveryNth> _thinnedDrawing;
    Host _host;
    std::uint64_t _frames = 0;
    bool _interactive = false;
};

int AppSession::Start(const AppOptions& options) {
    _options = options;
    // Data directory and log first, so everything after is on record.
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) {
        std::string why;
        std::optional<std::filesystem::path> found = Engine::DefaultDataDirectory(&why);
        if (!found) return StartFailed("no data directory: " + why);
        dataDir = *found;
    } else {
        std::error_code error;
        std::filesystem::create_directories(dataDir, error);
        if (error || !std::filesystem::is_directory(dataDir)) {
            return StartFailed("cannot create data directory " + dataDir.string() + (error ? ": " + error.message() : ""));
        }
    }
    // Before anything writes there: a second instance on the same directory stops here.
    std::string lockError;
    _lock = Engine::DataDirectoryLock::Acquire(dataDir, lockError);
    if (!_lock) return StartFailed(lockError);
    std::string logError;
    if (!Engine::Log::OpenFile(dataDir / "pellwick.log", &logError)) {
        Engine::Log::Warning(logError + "; logging to standard error only");
    }
    Engine::Log::Info("data directory: " + dataDir.string());

    if (options.development) Engine::SetDevelopmentBuild(true);
    Engine::Log::Info(std::string("development build: ") + (Engine::IsDevelopmentBuild() ? "yes" : "no"));

    const std::uint64_t seed = options.seed ? *options.seed : SeedFromClock();
    Engine::Random::Seed(seed);
    Engine::Log::Info("random seed: " + std::to_string(seed));

    Engine::Result<std::unique_ptr<Engine::Graphics>> opened = Engine::Graphics::Open(options.headless, {}, RenderCacheDirectory(dataDir));
    if (!opened) return StartFailed(opened.Error());
    _graphics = std::move(opened.Value());
    Engine::Graphics& graphics = *_graphics;

    if (std::string error = StartApp(_host, options, graphics, dataDir, _script); !error.empty()) return StartFailed(error);
    if (options.autoplay != AutoplayMode::Off) {
        // The window still reports closing and resizing; the bot moves the pointer.
        _bot = std::make_unique<Autoplay>(options.autoplay == AutoplayMode::Wrong ? Autoplay::Aim::Wrong : Autoplay::Aim::Best,
                                          graphics.WindowInput());
        _host.SetInputSource(_bot.get());
        Engine::Log::Info("autoplay: a bot plays");
    }
    if (!options.contactSheet.empty()) {
        auto* gl = dynamic_cast<Engine::GlRenderer*>(&graphics.GetRenderer());
        if (gl == nullptr) return StartFailed("--contact-sheet needs the OpenGL renderer");
        _sheet = std::make_unique<ContactSheet>(*gl, options.sheetEvery);
        _host.Runtime().SetRenderHook(_sheet.get());
    } else if (options.framesPerDraw > 1) {
        _thinnedDrawing = std::make_unique<DrawEveryNth>(graphics.GetRenderer(), options.framesPerDraw);
        _host.Runtime().SetRenderHook(_thinnedDrawing.get());
    }

    stopSignalled.store(false);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return 0;
}

bool AppSession::Frame() {
    // A level that cannot be loaded would leave the previous scene on screen for good: stop.
    if (_host.Runtime().QuitRequested() || _host.Input().QuitRequested() || stopSignalled.load() ||
        _host.SceneLoadFailed() || (_options.frames && _frames >= *_options.frames)) {
        return false;
    }
    _host.Tick();
    ++_frames;
    if (!_interactive) {
        // The first frame that takes the player's input: a level's game is running in it.
        const Game* game = _host.FindGame();
        _interactive = game && game->Systems();
        // No time in it: runs of one seed write the same log. The start-up benchmark times it from outside.
        if (_interactive) Engine::Log::Info("first interactive frame: frame " + std::to_string(_frames));
    }
    return true;
}

int AppSession::Finish() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    Engine::Log::Info("stopped after " + std::to_string(_frames) + " frames");
    int exitCode = _host.SceneLoadFailed() ? StartFailed("stopped: a scene could not be loaded (see above)") : 0;
    if (!_options.screenshot.empty()) {
        Engine::Result<void> written = _graphics->GetRenderer().WriteScreenshot(_options.screenshot.string());
        if (written) {
            Engine::Log::Info("screenshot " + _options.screenshot.string());
        } else {
            exitCode = StartFailed("screenshot " + _options.screenshot.string() + ": " + written.Error());
        }
    }
    if (_sheet) {
        if (Engine::Result<void> written = _sheet->Write(_options.contactSheet.string()); written) {
            Engine::Log::Info("contact sheet " + _options.contactSheet.string() + ": " + std::to_string(_sheet->Cells()) + " frames");
        } else {
            exitCode = StartFailed(written.Error());
        }
    }
    return exitCode;
}

}  // namespace

int RunApp(const AppOptions& options) {
    auto session = std::make_unique<AppSession>();
    if (const int failed = session->Start(options); failed != 0) return failed;
    return Engine::RunFrameSession(std::move(session), options.framesPerDraw);
}

}  // namespace Pellwick
