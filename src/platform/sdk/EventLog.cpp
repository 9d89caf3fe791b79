#include "platform/sdk/EventLog.h"

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Engine::Sdk {

namespace {
struct EventFile {
    std::ofstream stream;
    std::filesystem::path path;
    std::uint64_t count = 0;
    bool writeFailed = false;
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

void EventLog::Write(std::string_view sdk, std::string_view kind, const EventJson& fields) {
    EventJson line = EventJson::object();
    line["sdk"] = sdk;
    line["kind"] = kind;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    }
    line["frame"] = Time::FrameCount();
    const std::string text = line.dump();
    EventFile& f = File();
    ++f.count;
    if (f.stream.is_open()) {
        f.stream << text << '\n';
        f.stream.flush();  // a crash must not lose what was reported
        if (!f.stream && !f.writeFailed) {
            // A full disk or a vanished directory: said once, and the game goes on.
            f.writeFailed = true;
            Log::Error("events: cannot write to " + f.path.string() + "; later events go to the log only");
        }
        if (f.writeFailed) Log::Debug("event: " + text);
    } else {
        Log::Debug("event: " + text);
    }
}

std::uint64_t EventLog::Count() { return File().count; }

}  // namespace Engine::Sdk
