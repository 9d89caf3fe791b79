/*
 * Sends each message to the registered captures, standard error and an optional file, all kept in
 * one process-wide state behind one mutex. Write filters by level, builds the line in per-thread
 * buffers without the lock, then takes the lock again to deliver it. Captures add themselves to
 * that state for as long as they live, and their stored lines are guarded by the same mutex.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace Engine {

namespace {

// The mutex is not recursive: code holding it must not log or call the functions below that lock
// it.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    LogLevel minimum = LogLevel::Debug;
    bool standardError = true;
    // Not owned: a capture enters itself on construction and leaves in its destructor.
    std::vector<Log::Capture*> captures;
};

// Built on first use, so logging also works from the initialisers of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

// Recurses to the root before adding anything, so names come out root first: Head under Player
// gives "Player/Head". It appends, leaving earlier text in `out`.
void AppendPath(const Transform& t, std::string& out) {
    if (const Transform* parent = t.Parent()) {
        AppendPath(*parent, out);
        out += '/';
    }
    out += t.GetGameObject().Name();
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "Debug";
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "Info";
}

namespace Log {

namespace {
void AppendContextName(const Object& context, std::string& out) {
    const GameObject* object = dynamic_cast<const GameObject*>(&context);
    // A component is named by the path of the object it sits on; anything that is neither a
    // component nor a game object gives its own name.
    if (const auto* component = dynamic_cast<const Component*>(&context)) object = &component->GetGameObject();
    if (!object) {
        out += context.Name();
        return;
    }
    AppendPath(object->GetTransform(), out);
}
}  // namespace

std::string ContextName(const Object& context) {
    std::string path;
    AppendContextName(context, path);
    return path;
}

namespace {
// Gives "[Warning] (Player/Head) text", or "[Warning] text" when the context is empty. The 16
// spare characters cover the decoration: brackets, spaces and the longest level name take 13.
void Compose(std::string& line, LogLevel level, std::string_view message, const std::string& context) {
    line.clear();
    line.reserve(message.size() + context.size() + 16);
    line += '[';
    line += LogLevelName(level);
    line += "] ";
    if (!context.empty()) {
        line += '(';
        line += context;
        line += ") ";
    }
    line += message;
}
}  // namespace

// Applies no level filter and touches no shared state.
std::string FormatLine(LogLevel level, std::string_view message, const Object* context) {
    std::string line;
    Compose(line, level, message, context ? ContextName(*context) : std::string());
    return line;
}

void Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // Tested first so that a dropped message costs no path walk. A message exactly at the
        // minimum passes.
        if (level < state.minimum) return;
    }
    // Named outside the lock: a path walk may be long and must not hold up other threads. Both kept
    // per thread: once a line this long was written, writing one takes nothing from the heap.
    thread_local std::string contextName;
    // The buffer still holds the name from this thread's previous message, which would otherwise
    // show up on one without a context.
    contextName.clear();
    if (context) AppendContextName(*context, contextName);
    thread_local std::string line;
    Compose(line, level, message, contextName);

    std::lock_guard lock(state.mutex);
    // Standard error gets the line when nothing captures, or when at least one capture echoes: a
    // silent capture beside an echoing one still prints. The file below gets it either way.
    bool echo = state.captures.empty();
    for (Capture* capture : state.captures) {
        // Stores copies, since the next message on this thread overwrites both buffers.
        capture->lines_.push_back(LogLine{level, std::string(message), contextName, line});
        echo = echo || capture->echo_;
    }
    if (echo && state.standardError) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (state.file) {
        std::fprintf(state.file, "%s\n", line.c_str());
        // Flushed per line: a crash keeps everything up to it, and scripts can read a running log.
        std::fflush(state.file);
    }
}

bool OpenFile(const std::filesystem::path& file, std::string* outError) {
    // Opened before the current file is closed, so a failure leaves the running log and its path
    // as they were. Mode "w" empties an existing file.
    std::FILE* opened = std::fopen(file.c_str(), "w");
    if (!opened) {
        if (outError) *outError = "cannot open log file " + file.string();
        return false;
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = opened;
    state.path = file;
    return true;
}

// Does no harm when no file is open. Later messages still reach captures and standard error, and
// FilePath gives an empty path.
void CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
    state.path.clear();
}

std::filesystem::path FilePath() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.path;
}

void SetMinimumLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.minimum = level;
}

LogLevel MinimumLevel() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.minimum;
}

void SetStandardError(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.standardError = enabled;
}

Capture::Capture(bool echo) : echo_(echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The state keeps this address, so the capture has to stay where it was built until its
    // destructor runs.
    state.captures.push_back(this);
}

// Waits for a delivery in progress, so no other thread is still appending to lines_ when it is
// destroyed.
Capture::~Capture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

// Returns a copy made under the lock, because other threads may append as soon as it is released.
std::vector<LogLine> Capture::Lines() const {
    std::lock_guard lock(State().mutex);
    return lines_;
}

// Counts lines, not occurrences: a fragment found twice in one line adds one, and an empty
// fragment matches every line.
std::size_t Capture::Count(std::string_view fragment) const {
    std::lock_guard lock(State().mutex);
    std::size_t count = 0;
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) ++count;
    }
    return count;
}

// Drops only what this capture has stored; it stays registered and goes on collecting.
void Capture::Clear() {
    std::lock_guard lock(State().mutex);
    lines_.clear();
}

}  // namespace Log

}  // namespace Engine
