#pragma once
// The splitter's log facade. The core prints nothing itself: every line goes to the sink that
// the host (the engine half) installs, or nowhere when none is installed.

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Orvan::Splitting {

enum class LogLevel { Info, Warning, Error };

/// Receives every log line: its level, the object it refers to (may be null) and its text.
/// Called on whichever thread logged; must be thread-safe.
using LogSink = void (*)(LogLevel level, const void* context, std::string_view text);

class LogWrapper {
public:
    /// Installs the sink (null: drop every line); returns the previous one. Thread-safe.
    static LogSink SetSink(LogSink sink);
    /// The installed sink, or null.
    static LogSink Sink();

    /// Error level.
    template <typename M> static void LogError(const M& message) { Write(LogLevel::Error, nullptr, Text(message)); }
    template <typename M> static void LogError(const void* context, const M& message) { Write(LogLevel::Error, context, Text(message)); }
    /// Warning level.
    template <typename M> static void LogWarning(const M& message) { Write(LogLevel::Warning, nullptr, Text(message)); }
    template <typename M> static void Warning(const void* context, const M& message) { Write(LogLevel::Warning, context, Text(message)); }
    /// Information level.
    template <typename M> static void Log(const M& message) { Write(LogLevel::Info, nullptr, Text(message)); }
    template <typename M> static void Log(const void* context, const M& message) { Write(LogLevel::Info, context, Text(message)); }
    /// Information level behind the grey "[VERBOSE]" prefix.
    template <typename M> static void Verbose(const M& message) { Write(LogLevel::Info, nullptr, std::string(VerbosePrefix) + Text(message)); }
    template <typename M> static void Verbose(const void* context, const M& message) { Write(LogLevel::Info, context, std::string(VerbosePrefix) + Text(message)); }

    /// Composite formatting ({0}, {1}, ...; {{ and }} for braces) then the plain operation.
    template <typename... A> static void LogErrorFormat(std::string_view tmpl, const A&... args) { LogError(Format(tmpl, {Text(args)...})); }
    template <typename... A> static void LogErrorFormat(const void* context, std::string_view tmpl, const A&... args) { LogError(context, Format(tmpl, {Text(args)...})); }
    template <typename... A> static void LogWarningFormat(std::string_view tmpl, const A&... args) { LogWarning(Format(tmpl, {Text(args)...})); }
    template <typename... A> static void LogWarningFormat(const void* context, std::string_view tmpl, const A&... args) { Warning(context, Format(tmpl, {Text(args)...})); }
    template <typename... A> static void LogFormat(std::string_view tmpl, const A&... args) { Log(Format(tmpl, {Text(args)...})); }
    template <typename... A> static void LogFormat(const void* context, std::string_view tmpl, const A&... args) { Log(context, Format(tmpl, {Text(args)...})); }
    template <typename... A> static void VerboseFormat(std::string_view tmpl, const A&... args) { Verbose(Format(tmpl, {Text(args)...})); }
    template <typename... A> static void VerboseFormat(const void* context, std::string_view tmpl, const A&... args) { Verbose(context, Format(tmpl, {Text(args)...})); }

    /// Replaces {N} with args[N]; an index without argument or a malformed placeholder stays as written.
    static std::string Format(std::string_view tmpl, const std::vector<std::string>& args);

    static constexpr std::string_view VerbosePrefix = "<color=grey>[VERBOSE]</color> ";

private:
    static void Write(LogLevel level, const void* context, const std::string& text);
    template <typename M> static std::string Text(const M& m) {
        if constexpr (std::is_convertible_v<const M&, std::string_view>) {
            return std::string(std::string_view(m));
        } else {
            std::ostringstream s;
            s << m;
            return s.str();
        }
    }
};

}  // namespace Orvan::Splitting
