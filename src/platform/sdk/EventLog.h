#pragma once
// Where the stand-in services put what the game reported: one JSON object per line in a file of
// the data directory (events.jsonl by default), so that tests and people can read back exactly
// which events went out, with their names and parameters, in order.
//
//     {"sdk":"analytics","kind":"progression","status":"Start","progression":"Level3","frame":42}
//     {"sdk":"social","kind":"appEvent","name":"fb_mobile_level_achieved","parameters":{"fb_level":3},"frame":42}
//
// Main thread only. Without an open file lines still count and go to the engine log at debug level.
// A line is written from a kept buffer: once lines of its length were written, an event takes
// nothing from the heap.
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace Engine::Sdk {

/// JSON of the event lines as readers parse them: keys keep the order they were written in.
using EventJson = nlohmann::ordered_json;

struct EventField;
/// Fields of an event, in the order they are written.
using EventFields = std::span<const EventField>;

/// Fields as the value of a field. Not the span itself: a variant of a span of the type being
/// defined does not compile with libc++ (the browser build), which checks the span's
/// constructors while EventField is still incomplete.
struct EventFieldObject {
    EventFieldObject(EventFields fields);  // NOLINT: converts, so that a field's value can be a span
    EventFields Fields() const;
    const EventField* data;
    std::size_t size;
};

/// One field of an event line: a key and a whole number, a number, a text or an object of fields.
/// Keys and texts are views: they must outlive the Write that takes them.
struct EventField {
    std::string_view key;
    std::variant<std::int64_t, double, std::string_view, EventFieldObject> value;
};

// Defined once EventField is complete: libc++ keeps the first answer of the span's constraints.
inline EventFieldObject::EventFieldObject(EventFields fields) : data(fields.data()), size(fields.size()) {}
inline EventFields EventFieldObject::Fields() const { return {data, size}; }

/// Up to `Capacity` fields kept in place (no heap), filled anew for each event. Setting a key that
/// is there replaces its value where it stands; a field past the capacity is dropped.
template <std::size_t Capacity>
class EventFieldList {
public:
    void Clear() { size_ = 0; }
    void Set(std::string_view key, decltype(EventField::value) value) {
        for (std::size_t i = 0; i < size_; ++i) {
            if (fields_[i].key == key) {
                fields_[i].value = value;
                return;
            }
        }
        if (size_ < Capacity) fields_[size_++] = {key, value};
    }
    EventFields View() const { return {fields_.data(), size_}; }

private:
    std::array<EventField, Capacity> fields_{};
    std::size_t size_ = 0;
};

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
    static void Write(std::string_view sdk, std::string_view kind, EventFields fields = {});
    static void Write(std::string_view sdk, std::string_view kind, std::initializer_list<EventField> fields) {
        Write(sdk, kind, EventFields(fields.begin(), fields.size()));
    }
    /// Lines written since the process started (also those without a file).
    static std::uint64_t Count();
};

}  // namespace Engine::Sdk
