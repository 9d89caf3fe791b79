#pragma once
// Files of derived data kept in the data directory between runs (a baked font atlas, compiled
// shader programs). Each is checked before use: one cut short, damaged or not a cache file is
// Corrupt, one made for another kind of data or from other inputs (another driver, changed
// sources) is Stale; either way the caller builds the data again and writes the file anew.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// A 64-bit hash of `bytes` on top of `seed`; it tells inputs and damage apart, it is no defence
/// against anyone forging a file.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed = 0);

struct CacheLookup {
    enum class Status { Hit, Missing, Stale, Corrupt };
    Status status = Status::Missing;
    /// The stored bytes when Hit.
    std::string payload;
    /// When Stale or Corrupt: why, naming the file.
    std::string problem;
};

/// Reads the cache file `path` holding `kind` (four letters) made from inputs that hash to `key`.
/// Missing when there is no such file.
CacheLookup ReadCacheFile(const std::filesystem::path& path, std::string_view kind, std::uint64_t key);

/// Writes `payload` as the cache file for `kind` and `key`, replacing any old one in one step (its
/// directory made when missing); false with `outError` naming the file.
[[nodiscard]] bool WriteCacheFile(const std::filesystem::path& path, std::string_view kind, std::uint64_t key,
                                  std::string_view payload, std::string& outError);

}  // namespace Engine
