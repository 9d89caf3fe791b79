#include "platform/sdk/EventLog.h"

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/files/JsonWriter.h"
#include "platform/engine/Time.h"
#include "platform/prefs/BrowserStorage.h"

namespace Engine::Sdk {

namespace {
// What the engine log gets in front of a line when the file does not take it.
constexpr std::string_view kLogPrefix = "event: ";

struct EventFile {
    std::ofstream stream;
    std::filesystem::path path;
    std::uint64_t count = 0;
    bool writeFailed = false;
    /// kLogPrefix, then the line being written.
    std::string line{kLogPrefix};
};

EventFile& File() {
    static EventFile file;
    return file;
}
}  // namespace

namespace {
/// Whether the file's last line is cut short (no line end), as a crash in the middle of a write
/// leaves it: new lines must then start on a line of their own.
bool EndsTorn(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    in.seekg(size - 1);
    char last = '\n';
    in.get(last);
    return last != '\n';
}
}  // namespace

bool EventLog::Open(const std::filesystem::path& file, std::string* outError) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    EventFile& f = File();
    if (std::filesystem::is_directory(file, ec)) {
        if (outError) *outError = "cannot open " + file.string() + " for writing: it is a directory";
        return false;
    }
    const bool torn = EndsTorn(file);
    f.stream.open(file, std::ios::out | std::ios::app);
    if (!f.stream) {
        if (outError) *outError = "cannot open " + file.string() + " for writing";
        return false;
    }
    if (torn) {
        Log::Error("events: " + file.string() + " ends in a broken line; new events start on the next line");
        f.stream << '\n';
    }
    f.path = file;
    f.writeFailed = false;
    return true;
}

void EventLog::Close() {
    EventFile& f = File();
    if (f.stream.is_open()) {
        f.stream.flush();
        f.stream.close();
    }
    f.path.clear();
}

std::filesystem::path EventLog::FilePath() { return File().path; }

namespace {
void AppendKey(std::string& out, std::string_view key) {
    AppendJsonString(out, key);
    out += ':';
}

void AppendFields(std::string& out, EventFields fields) {
    for (const EventField& field : fields) {
        out += ',';
        AppendKey(out, field.key);
        std::visit(
            [&out](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string_view>) {
                    AppendJsonString(out, value);
                } else if constexpr (std::is_same_v<T, EventFieldObject>) {
                    out += '{';
                    const std::size_t open = out.size();
                    AppendFields(out, value.Fields());
                    if (out.size() > open) out.erase(open, 1);  // the first field's comma
                    out += '}';
                } else {
                    AppendJsonNumber(out, value);
                }
            },
            field.value);
    }
}
}  // namespace

void EventLog::Write(std::string_view sdk, std::string_view kind, EventFields fields) {
    EventFile& f = File();
    std::string& line = f.line;
    line.resize(kLogPrefix.size());
    line += "{";
    AppendKey(line, "sdk");
    AppendJsonString(line, sdk);
    line += ',';
    AppendKey(line, "kind");
    AppendJsonString(line, kind);
    AppendFields(line, fields);
    line += ',';
    AppendKey(line, "frame");
    AppendJsonNumber(line, static_cast<std::int64_t>(Time::FrameCount()));
    line += "}\n";
    const std::string_view text = std::string_view(line).substr(kLogPrefix.size());
    ++f.count;
    if (f.stream.is_open()) {
        f.stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        f.stream.flush();  // a crash must not lose what was reported
        if (!f.stream && !f.writeFailed) {
            // A full disk or a vanished directory: said once, and the game goes on.
            f.writeFailed = true;
            Log::Error("events: cannot write to " + f.path.string() + "; later events go to the log only");
        }
        if (!f.writeFailed) {
            PersistDataDirectorySoon();  // the browser's storage: one copy for a burst of events
            return;
        }
    }
    Log::Debug(std::string_view(line).substr(0, line.size() - 1));
}

std::uint64_t EventLog::Count() { return File().count; }

}  // namespace Engine::Sdk
