#pragma once
// Where the stand-in services put what the game reported: one JSON object per line in a file of
// the data directory (events.jsonl by default), so that tests and people can read back exactly
// which events went out, with their names and parameters, in order.
//
//     {"sdk":"analytics","kind":"progression","status":"Start","progression":"Level3","frame":42}
//     {"sdk":"social","kind":"appEvent","name":"fb_mobile_level_achieved","parameters":{"fb_level":3},"frame":42}
//
// Main thread only. Without an open file lines still count and go to the engine log at debug level.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine::Sdk {

/// JSON of the event lines: keys keep the order they were written in.
using EventJson = nlohmann::ordered_json;

class EventLog {
public:
    /// Default file name inside the data directory.
    static constexpr std::string_view kDefaultFileName = "events.jsonl";

    /// Starts writing lines to `file` (appended: the events of every run stay, one run after the
    /// other). Replaces a file opened before. A file that ends in a broken line (a crash in the
    /// middle of a write) gets a line end first, with one error line. False, with the reason in
    /// `outError`, when it cannot be opened.
    static bool Open(const std::filesystem::path& file, std::string* outError = nullptr);
    /// Flushes and closes the file.
    static void Close();
    /// The open file, empty when none.
    static std::filesystem::path FilePath();

    /// Writes one event: {"sdk": sdk, "kind": kind, <fields...>, "frame": current frame}. The first
    /// write that fails is one error line; that and later events go to the engine log instead.
    static void Write(std::string_view sdk, std::string_view kind, const EventJson& fields = EventJson::object());
    /// Lines written since the process started (also those without a file).
    static std::uint64_t Count();
};

}  // namespace Engine::Sdk
