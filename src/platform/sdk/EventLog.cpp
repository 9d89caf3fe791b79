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
};

EventFile& File() {
    static EventFile file;
    return file;
}
}  // namespace

bool EventLog::Open(const std::filesystem::path& file, std::string* outError) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    EventFile& f = File();
    f.stream.open(file, std::ios::out | std::ios::app);
    if (!f.stream) {
        if (outError) *outError = "cannot open " + file.string() + " for writing";
        return false;
    }
    f.path = file;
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
    } else {
        Log::Debug("event: " + text);
    }
}

std::uint64_t EventLog::Count() { return File().count; }

}  // namespace Engine::Sdk
