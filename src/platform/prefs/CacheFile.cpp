/*
 * Stores derived data in files that prove their own soundness. WriteCacheFile() puts a 32-byte
 * header before the payload and replaces the file in one step; ReadCacheFile() checks that header
 * from the outside in and hands out the payload only when everything fits. Both build the kind
 * field and the checksum with the same helpers, so a change to the layout has to be made on both
 * sides.
 */
#include "platform/prefs/CacheFile.h"

#include <cstring>
#include <optional>
#include <system_error>

#include "platform/files/FileRead.h"
#include "platform/prefs/AtomicFile.h"

namespace Engine {

namespace {

// Layout: magic, kind, key, payload size, checksum (of kind, key, size and payload), payload.
constexpr std::string_view kMagic = "PWC1";
constexpr std::size_t kKindBytes = 4;
// Byte offsets: magic 0-3, kind 4-7, key 8-15, payload size 16-23, checksum 24-31, so the payload
// starts at 32.
constexpr std::size_t kKindAt = 4, kKeyAt = 8, kSizeAt = 16, kChecksumAt = 24, kHeaderBytes = 32;
// Far above an atlas or a program binary; a larger file is not ours.
constexpr std::size_t kMaxCacheFileBytes = std::size_t{256} << 20;

// Each step can be undone, so two different inputs never give the same result.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

void AppendWord(std::string& out, std::uint64_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof(value)); }

// Copied with memcpy because `at` need not be aligned in memory. The caller makes sure that eight
// bytes are there. Words are in the machine's own byte order, as AppendWord() writes them.
std::uint64_t WordAt(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

std::uint64_t Checksum(std::string_view fields, std::string_view payload) { return HashBytes(payload, HashBytes(fields)); }

// Always four bytes: "ab" is padded to "ab  " and "abcdef" is cut to "abcd".
std::string KindField(std::string_view kind) {
    std::string field(kind.substr(0, kKindBytes));
    field.resize(kKindBytes, ' ');
    return field;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed) {
    // Eight bytes a step: the atlas is megabytes and is checked at every start.
    std::uint64_t h = Mix(seed ^ (bytes.size() * 0x9e3779b97f4a7c15ULL));
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) h = Mix(h ^ WordAt(bytes, i)) + 0x9e3779b97f4a7c15ULL;
    // The last 0 to 7 bytes, filled up with zeros: 20 bytes make two full steps and a tail of 4.
    // The length mixed in at the start tells a short tail from one that really ends in zeros.
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return Mix(h ^ tail);
}

CacheLookup ReadCacheFile(const std::filesystem::path& path, std::string_view kind, std::uint64_t key) {
    CacheLookup lookup;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return lookup;
    const auto corrupt = [&](const std::string& why) {
        lookup.status = CacheLookup::Status::Corrupt;
        lookup.problem = path.string() + ": " + why;
        return lookup;
    };
    std::string readError;
    std::optional<std::string> bytes = ReadRegularFile(path, readError, kMaxCacheFileBytes);
    if (!bytes) return corrupt("cannot be read (" + readError + ")");
    const std::string_view view = *bytes;
    if (view.size() < kHeaderBytes || view.substr(0, kMagic.size()) != kMagic) return corrupt("not a cache file");
    const std::uint64_t size = WordAt(view, kSizeAt);
    if (size != view.size() - kHeaderBytes) {
        return corrupt("holds " + std::to_string(view.size() - kHeaderBytes) + " bytes where its header says " + std::to_string(size));
    }
    // Checked before kind and key, so a damaged header field is reported as Corrupt and not
    // mistaken for Stale.
    if (WordAt(view, kChecksumAt) != Checksum(view.substr(kKindAt, kChecksumAt - kKindAt), view.substr(kHeaderBytes))) {
        return corrupt("damaged (checksum mismatch)");
    }
    if (view.substr(kKindAt, kKindBytes) != KindField(kind)) {
        lookup.status = CacheLookup::Status::Stale;
        lookup.problem = path.string() + ": holds \"" + std::string(view.substr(kKindAt, kKindBytes)) + "\", not \"" + KindField(kind) + "\"";
        return lookup;
    }
    if (WordAt(view, kKeyAt) != key) {
        lookup.status = CacheLookup::Status::Stale;
        lookup.problem = path.string() + ": made from other inputs";
        return lookup;
    }
    lookup.status = CacheLookup::Status::Hit;
    // `view` points into these bytes and must not be used from here on.
    lookup.payload = std::move(*bytes);
    lookup.payload.erase(0, kHeaderBytes);
    return lookup;
}

bool WriteCacheFile(const std::filesystem::path& path, std::string_view kind, std::uint64_t key, std::string_view payload,
                    std::string& outError) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        outError = "cannot create " + path.parent_path().string() + ": " + error.message();
        return false;
    }
    std::string file;
    file.reserve(kHeaderBytes + payload.size());
    file.append(kMagic);
    file.append(KindField(kind));
    AppendWord(file, key);
    AppendWord(file, payload.size());
    // The file holds 24 bytes at this point; without the magic that leaves the 20 bytes of kind,
    // key and size, the same range the reader checks.
    AppendWord(file, Checksum(std::string_view(file).substr(kKindAt), payload));
    file.append(payload);
    // A cache file is made again when lost, so it is not synced to disk.
    std::filesystem::path temporary = path;
    temporary += atomicTemporarySuffix;
    return ReplaceFile(path, temporary, file, outError);
}

}  // namespace Engine
