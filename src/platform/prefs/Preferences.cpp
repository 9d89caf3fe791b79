/*
 * Keeps typed settings in memory and in one JSON file. The constructor loads the file; from then
 * on lookups read only the map, and a setter that really changes something marks the store dirty
 * and, when saving on every change is on and no batch is open, writes the whole file again. Save()
 * replaces the file on the calling thread and leaves the disk sync to BackgroundSync, so a sync
 * failure surfaces only in a later Save() or Flush(). The text buffer and a stock of map nodes are
 * set up in advance to spare the heap on small changes.
 */
#include "platform/prefs/Preferences.h"

#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/BackgroundSync.h"
#include "platform/files/JsonText.h"
#include "platform/files/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace Engine {

namespace {

using Json = nlohmann::json;

// File shape: {"ints": {key: int}, "floats": {key: number or "NaN"/"Infinity"/"-Infinity"},
// "strings": {key: string}}; each key in at most one section.
constexpr const char* intSection = "ints";
constexpr const char* floatSection = "floats";
constexpr const char* stringSection = "strings";
constexpr const char* nanText = "NaN";
constexpr const char* infinityText = "Infinity";
constexpr const char* negativeInfinityText = "-Infinity";

// Shortest text that reads back as the same float; NaN and the infinities as the names the loader knows.
void AppendFloat(std::string& out, float value)
{
    if (std::isnan(value)) {
        AppendJsonString(out, nanText);
        return;
    }
    if (std::isinf(value)) {
        AppendJsonString(out, value > 0 ? infinityText : negativeInfinityText);
        return;
    }
    AppendJsonNumber(out, static_cast<double>(value));
}

std::optional<float> FloatFromJson(const Json& value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        // A value such as 1e39 fits a double but not a float. It is refused here because
        // converting it would be undefined.
        if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(FLT_MAX)) {
            return std::nullopt;
        }
        return static_cast<float>(number);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == nanText) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == infinityText) {
            return std::numeric_limits<float>::infinity();
        }
        if (text == negativeInfinityText) {
            return -std::numeric_limits<float>::infinity();
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> IntFromJson(const Json& value)
{
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // The parser stores non-negative integers as unsigned and negative ones as signed, and
    // is_number_integer() is true for both, so the unsigned case goes first. 2147483647 is
    // accepted, 2147483648 is not, and 3.0 is a floating-point number and so no int.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(high) ? std::optional(static_cast<std::int32_t>(number))
                                                          : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= low && number <= high ? std::optional(static_cast<std::int32_t>(number)) : std::nullopt;
    }
    return std::nullopt;
}

// Decodes each sequence to its code point and checks that. For C3 A9 the lead byte gives 3 and the
// next byte 0x29, which makes 0xE9; that is at least 0x80, the smallest value allowed for two
// bytes, so it passes. C0 80 decodes to 0 and is refused as overlong. Empty text is valid.
bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the loop below, so that a sequence cut off at the end of the text is not
        // read past it.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false; // overlong, out of range or a surrogate
        }
        i += length;
    }
    return true;
}

// UTF-8 is what JSON can hold; anything else would make the file unwritable.
std::string AsValidUtf8(std::string_view text)
{
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    // dump() puts the replacement character U+FFFD where bytes are invalid, and parsing the result
    // takes the quotes and escapes off again.
    const std::string dumped = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return Json::parse(dumped).get<std::string>();
}

std::string UtcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Spare nodes, and the room of their keys.
constexpr std::size_t kSpareNodes = 16;
constexpr std::size_t kSpareKeyRoom = 48;

} // namespace

// sync_ is built from path_, and path_ from directory_, so these members must stay declared in
// that order.
Preferences::Preferences(std::filesystem::path dataDirectory, PreferencesOptions options)
    : directory_(std::move(dataDirectory)), path_(directory_ / FileName), options_(std::move(options)),
      sync_(std::make_unique<BackgroundSync>(path_))
{
    temporaryPath_ = path_;
    temporaryPath_ += atomicTemporarySuffix;
    // The log function and the temporary path must be in place before Load(), which may warn about
    // a bad file and save a repaired one.
    if (!options_.Log) {
        options_.Log = [](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        };
    }
    Load();
    // Room for the file's text as it is and a few more keys: a save then takes nothing from the heap.
    text_.reserve(4096 + 128 * values_.size());
    spareNodes_.reserve(kSpareNodes);
    // Each spare is a real map node, made in a throwaway map and extracted. Its key keeps the
    // reserved room, so Put() can later store a key of up to 48 bytes without an allocation for
    // node or key.
    while (spareNodes_.size() < kSpareNodes) {
        std::string key;
        key.reserve(kSpareKeyRoom);
        Values staging;
        staging.emplace(std::move(key), 0);
        spareNodes_.push_back(staging.extract(staging.begin()));
    }
}

Preferences::Preferences(Preferences&&) noexcept = default;

Preferences::~Preferences()
{
    // A moved-from store has no sync_ and nothing to wait for. Flush() waits for the last sync so
    // that its error can still be logged; it does not write changes that were never saved.
    if (sync_) {
        Flush();
    }
}

void Preferences::Warn(const std::string& line) const
{
    options_.Log(line);
}

void Preferences::Load()
{
    std::error_code error;
    // A temporary left by a write that was cut short; the real file is intact.
    std::filesystem::remove(temporaryPath_, error);

    // symlink_status() looks at the name itself, so a link to a missing file counts as present and
    // goes on to the reader instead of passing for a first start.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, error))) {
        return;
    }
    // A file that cannot be read or parsed as a whole is moved aside and the store starts empty.
    // Faults inside a sound object cost only the entries concerned.
    const ParsedJson<Json> parsed = ReadJsonFile<Json>(path_);
    if (!parsed.value) {
        MoveAside(parsed.error);
        return;
    }
    const Json& root = *parsed.value;
    if (!root.is_object()) {
        MoveAside("the top level is not an object");
        return;
    }

    // Values that read well are kept; each bad one is dropped and named.
    std::vector<std::string> dropped;
    std::map<std::string, Value, std::less<>> loaded;
    // Sections come in alphabetical order, whatever their order in the file. A key in both "ints"
    // and "floats" therefore keeps its float, since emplace() does not overwrite.
    for (const auto& [section, entries] : root.items()) {
        if (section != intSection && section != floatSection && section != stringSection) {
            dropped.push_back("unknown section \"" + section + "\"");
            continue;
        }
        if (!entries.is_object()) {
            dropped.push_back("section \"" + section + "\" is not an object");
            continue;
        }
        for (const auto& [key, entry] : entries.items()) {
            std::optional<Value> value;
            if (section == intSection) {
                if (auto number = IntFromJson(entry)) {
                    value = *number;
                }
            } else if (section == floatSection) {
                if (auto number = FloatFromJson(entry)) {
                    value = *number;
                }
            } else if (entry.is_string()) {
                value = entry.get<std::string>();
            }
            const std::string where = "\"" + section + "\"/\"" + key + "\" = " +
                                      entry.dump(-1, ' ', false, Json::error_handler_t::replace);
            if (!value) {
                // Dropping the last letter turns the section name into the type: "ints" gives "is
                // not a valid int".
                dropped.push_back(where + " is not a valid " + section.substr(0, section.size() - 1));
            } else if (!loaded.emplace(key, std::move(*value)).second) {
                dropped.push_back(where + ": the key is in an earlier section too, which is kept");
            }
        }
    }
    // Has to come before KeepGoodValues(), which writes values_ back to the file.
    values_ = std::move(loaded);
    if (!dropped.empty()) {
        KeepGoodValues(dropped);
    }
}

// The copy is made before Save() replaces the file, as afterwards the dropped entries would be
// gone. If copying fails, the warnings say so and the rewrite goes ahead.
void Preferences::KeepGoodValues(const std::vector<std::string>& dropped)
{
    const std::filesystem::path aside = AsideName();
    std::error_code error;
    std::filesystem::copy_file(path_, aside, error);
    const std::string record = error ? "could not keep a copy (" + error.message() + ")" : "the file as it was is " + aside.string();
    for (const std::string& problem : dropped) {
        Warn("Preferences: " + path_.string() + ": " + problem + "; dropped, the other values are kept (" + record + ")");
    }
    // Rewritten at once, so the next start reads a sound file.
    dirty_ = true;
    Save();
}

std::filesystem::path Preferences::AsideName() const
{
    const std::string base = path_.string() + ".bad-" + UtcTimestamp();
    std::filesystem::path aside = base;
    std::error_code error;
    // Two bad files within the same second would get the same name, so the second one ends in
    // "-2", the third in "-3". Links count as taken even when their target is missing.
    for (int attempt = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++attempt) {
        aside = base + "-" + std::to_string(attempt);
    }
    return aside;
}

// Renames instead of copying, so the name is free for the next save. When even that fails the
// store still starts empty, and the next successful save replaces the unreadable file.
void Preferences::MoveAside(std::string_view reason)
{
    const std::filesystem::path aside = AsideName();
    std::error_code error;
    std::filesystem::rename(path_, aside, error);
    if (error) {
        Warn("Preferences: cannot read " + path_.string() + " (" + std::string(reason) +
             "); cannot move it aside either (" + error.message() + "); starting from defaults");
    } else {
        Warn("Preferences: cannot read " + path_.string() + " (" + std::string(reason) + "); moved it to " +
             aside.string() + " and starting from defaults");
    }
    values_.clear();
}

const Preferences::Value* Preferences::Find(std::string_view key) const
{
    // The map's transparent comparison looks a string_view up directly, without building a
    // std::string.
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

bool Preferences::HasKey(std::string_view key) const
{
    return Find(key) != nullptr;
}

std::optional<Preferences::ValueType> Preferences::TypeOf(std::string_view key) const
{
    const Value* value = Find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // The cast relies on ValueType listing its enumerators in the order of the variant's
    // alternatives.
    return static_cast<ValueType>(value->index());
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const Value* value = Find(key);
    // There is no conversion between types: a key that holds a float gives the default here, just
    // like a missing key. GetFloat() and GetString() work the same way.
    const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr;
    return number ? *number : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const
{
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<float>(value) : nullptr;
    return number ? *number : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    const Value* value = Find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

namespace {
// Same type and same bits (so that storing NaN over NaN is no change either).
bool SameValue(const std::variant<std::int32_t, float, std::string>& a,
               const std::variant<std::int32_t, float, std::string>& b)
{
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        // With == a NaN would differ from itself and every repeated store would write the file
        // again. Comparing bits also makes 0.0 and -0.0 different, so changing the sign of zero is
        // saved.
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}
} // namespace

// Stores without marking the change; the setters call Changed() afterwards. An existing key is
// overwritten in place, a new one takes a spare node, and only when the spares have run out is a
// node allocated.
template <class T>
void Preferences::Put(std::string_view key, T&& value)
{
    if (const auto found = values_.find(key); found != values_.end()) {
        found->second = std::forward<T>(value);
        return;
    }
    if (spareNodes_.empty()) {
        values_.emplace(std::string(key), std::forward<T>(value));
        return;
    }
    Values::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    // A node's key may be changed only while the node is outside the map, so it is filled in
    // before the insert.
    node.key().assign(key);
    node.mapped() = std::forward<T>(value);
    values_.insert(std::move(node));
}

void Preferences::SetInt(std::string_view key, std::int32_t value)
{
    const Value* existing = Find(key);
    // Setting the value already stored is no change, so it neither dirties the store nor writes
    // the file. The type counts too: int 1 over float 1.0 is a change.
    if (existing && SameValue(*existing, Value(value))) {
        return;
    }
    Put(key, value);
    Changed();
}

void Preferences::SetFloat(std::string_view key, float value)
{
    const Value* existing = Find(key);
    if (existing && SameValue(*existing, Value(value))) {
        return;
    }
    Put(key, value);
    Changed();
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    std::string text = AsValidUtf8(value);
    if (text != value) {
        Warn("Preferences: the value of \"" + AsValidUtf8(key) + "\" is not UTF-8; invalid bytes replaced");
    }
    // The lookup uses the repaired key, the one that gets stored. With the raw key an invalid one
    // would never be found, and each repeat would count as a change.
    std::string validKey = AsValidUtf8(key);
    const Value* existing = Find(validKey);
    if (existing && SameValue(*existing, Value(text))) {
        return;
    }
    Put(validKey, std::move(text));
    Changed();
}

void Preferences::DeleteKey(std::string_view key)
{
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return;
    }
    // The node goes back to the stock for the next new key. Staying below the capacity means
    // push_back() never has to grow the vector; beyond that the node is freed.
    if (spareNodes_.size() < spareNodes_.capacity()) {
        spareNodes_.push_back(values_.extract(found));
    } else {
        values_.erase(found);
    }
    Changed();
}

void Preferences::DeleteAll()
{
    if (values_.empty()) {
        return;
    }
    values_.clear();
    Changed();
}

// The one place where a change leads to a save. With saving on every change off, or a batch open,
// it only leaves the dirty mark for a later Save().
void Preferences::Changed()
{
    dirty_ = true;
    if (options_.SaveOnEveryChange && openBatches_ == 0) {
        Save();
    }
}

Preferences::Batch::Batch(Preferences& store) : store_(store)
{
    ++store_.openBatches_;
}

Preferences::Batch::~Batch()
{
    // Only the last open batch saves: with two nested, the inner one brings the count from 2 to 1
    // and the outer one to 0. If nothing changed meanwhile, Save() finds the store clean and
    // writes nothing.
    if (--store_.openBatches_ == 0 && store_.options_.SaveOnEveryChange) {
        store_.Save();
    }
}

// The result also covers the past: a sync that failed since the last report makes it false even
// when this write succeeds or there is nothing to write.
bool Preferences::Save()
{
    const bool synced = ReportSyncError();
    if (!dirty_) {
        return synced;
    }
    // Sections and keys in order, as the loader expects them: "floats", "ints", "strings".
    text_.clear();
    text_ += "{";
    // Goes through the whole map once per section and writes the entries whose type `holds`
    // accepts. The text is just "{" before the first section, so a size above 1 means a comma is
    // due. A section without entries becomes "{}".
    const auto section = [this](const char* name, auto holds, auto append) {
        text_ += text_.size() > 1 ? ",\n  " : "\n  ";
        AppendJsonString(text_, name);
        text_ += ": {";
        bool first = true;
        for (const auto& [key, value] : values_) {
            if (!holds(value)) {
                continue;
            }
            text_ += first ? "\n    " : ",\n    ";
            first = false;
            AppendJsonString(text_, key);
            text_ += ": ";
            append(value);
        }
        text_ += first ? "}" : "\n  }";
    };
    section(floatSection, [](const Value& v) { return std::holds_alternative<float>(v); },
            [this](const Value& v) { AppendFloat(text_, std::get<float>(v)); });
    section(intSection, [](const Value& v) { return std::holds_alternative<std::int32_t>(v); },
            [this](const Value& v) { AppendJsonNumber(text_, std::int64_t{std::get<std::int32_t>(v)}); });
    section(stringSection, [](const Value& v) { return std::holds_alternative<std::string>(v); },
            [this](const Value& v) { AppendJsonString(text_, std::get<std::string>(v)); });
    text_ += "\n}\n";

    // On failure dirty_ stays set, so the next Save() tries again with the values of that moment.
    if (!Replace()) {
        return false;
    }
    dirty_ = false;
    // Asked for only after the rename, so the sync finds the new file. The worker gets by with the
    // path and never touches values_ or text_.
    sync_->Request();
    return synced;
}

bool Preferences::Replace()
{
    std::string writeError;
    if (ReplaceFile(path_, temporaryPath_, text_, writeError)) {
        return true;
    }
    // The directory is made on the first write.
    std::error_code directoryError;
    // Tries a second time only when the directory was missing and has just been created. With any
    // other cause, such as a full disk, the first error is reported as it is.
    if (!std::filesystem::is_directory(directory_, directoryError) &&
        std::filesystem::create_directories(directory_, directoryError)) {
        writeError.clear();
        if (ReplaceFile(path_, temporaryPath_, text_, writeError)) {
            return true;
        }
    }
    Warn("Preferences: cannot save " + path_.string() + ": " + writeError);
    return false;
}

bool Preferences::Flush()
{
    // Waiting first matters: an error of a sync still running would otherwise be missed.
    sync_->WaitIdle();
    return ReportSyncError();
}

bool Preferences::ReportSyncError()
{
    // Taking the error also clears it, so each one is logged once and turns just one result false.
    const std::string error = sync_->TakeError();
    if (error.empty()) {
        return true;
    }
    Warn("Preferences: cannot save " + path_.string() + " to disk: " + error);
    return false;
}

} // namespace Engine
