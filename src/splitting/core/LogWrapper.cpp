/*
 * Keeps one process-wide sink in an atomic pointer and calls it on the logging thread; also fills
 * numbered placeholders in message templates.
 */
#include "splitting/core/LogWrapper.h"

#include <atomic>
#include <cctype>

namespace Orvan::Splitting {

namespace {
std::atomic<LogSink> g_sink{nullptr};
}

LogSink LogWrapper::SetSink(LogSink sink) { return g_sink.exchange(sink); }
LogSink LogWrapper::Sink() { return g_sink.load(); }

void LogWrapper::Write(LogLevel level, const void* context, const std::string& text) {
    // One load serves both the test and the call, so a concurrent SetSink(nullptr) cannot null the
    // pointer in between.
    if (LogSink sink = g_sink.load()) sink(level, context, text);
}

std::string LogWrapper::Format(std::string_view tmpl, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(tmpl.size() + 16);
    for (size_t i = 0; i < tmpl.size(); ++i) {
        const char c = tmpl[i];
        // Doubled braces are matched before placeholders: "{{0}}" gives "{0}", whatever the
        // arguments.
        if (c == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < tmpl.size() && std::isdigit(static_cast<unsigned char>(tmpl[j]))) {
                index = index * 10 + static_cast<size_t>(tmpl[j] - '0');
                digits = true;
                ++j;
            }
            // With one argument, "{1}" fails the range test and is copied as written.
            if (digits && j < tmpl.size() && tmpl[j] == '}' && index < args.size()) {
                out += args[index];
                // Moves to the closing brace, which the loop's ++i then passes; inserted text is
                // not scanned again.
                i = j;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace Orvan::Splitting
