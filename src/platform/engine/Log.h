#pragma once
// The engine log: one line per message, to standard error and to the log file once the app has
// opened it. A line is the level tag, the context object's path when one is given, and the message
// as it stands, so scripts can search for it:
//
//     [Info] new state: Playing
//     [Error] (Player/Head) no mesh to split
//
// Any thread may log (a context object only from the main thread, which owns the hierarchy);
// lines are written whole, in the order they were logged.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogLevel { Debug, Info, Warning, Error };

/// "Debug", "Info", "Warning" or "Error".
const char* LogLevelName(LogLevel level);

/// One line as it was written.
struct LogLine {
    LogLevel level = LogLevel::Info;
    /// The message alone.
    std::string message;
    /// The context object's path ("Player/Head"), empty without one.
    std::string context;
    /// The whole line as written, without the line break.
    std::string text;
};

namespace Log {

/// Writes a line at `level` about `context` (may be null) unless `level` is below the minimum.
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
inline void Debug(std::string_view message, const Object* context = nullptr) { Write(LogLevel::Debug, message, context); }
inline void Info(std::string_view message, const Object* context = nullptr) { Write(LogLevel::Info, message, context); }
inline void Warning(std::string_view message, const Object* context = nullptr) { Write(LogLevel::Warning, message, context); }
inline void Error(std::string_view message, const Object* context = nullptr) { Write(LogLevel::Error, message, context); }

/// The line Write would produce, without writing it.
std::string FormatLine(LogLevel level, std::string_view message, const Object* context);
/// How a context object is named: a game object or component by its hierarchy path from the root
/// ("Player/Head"), anything else by its name.
std::string ContextName(const Object& context);

/// Starts writing every line to `file` too (truncated: one log per run). Replaces a file opened
/// before. False, with the reason in `outError` when given, when it cannot be opened.
bool OpenFile(const std::filesystem::path& file, std::string* outError = nullptr);
/// Stops writing to the log file and closes it.
void CloseFile();
/// The open log file, empty when none.
std::filesystem::path FilePath();

/// Lines below `level` are dropped (Debug by default: everything is written).
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();
/// Turns the copy to standard error on or off (on by default).
void SetStandardError(bool enabled);

/// Records every line written while it exists, for tests to read back. While a capture exists,
/// lines do not go to standard error unless `echo` is true (the log file still gets them).
class Capture {
public:
    explicit Capture(bool echo = false);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    /// A copy of the lines recorded so far, oldest first.
    std::vector<LogLine> Lines() const;
    /// Number of recorded lines whose text contains `fragment`.
    std::size_t Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear();

private:
    friend void Write(LogLevel, std::string_view, const Object*);
    std::vector<LogLine> lines_;
    bool echo_;
};

}  // namespace Log

}  // namespace Engine
