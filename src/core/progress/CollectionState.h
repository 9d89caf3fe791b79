#pragma once
// A list of whole numbers in memory, mirrored to one string key of the preference store as the
// decimal form of each element followed by ";" ([0, 3, 1] is stored as "0;3;1;").
#include <cstdint>
#include <string>
#include <vector>

namespace Pellwick {

class CollectionState {
public:
    /// An empty list mirrored to `key`; the store is not read.
    explicit CollectionState(std::string key) : Key(std::move(key)) {}

    /// Skin indices (positions in StaticData.Characters) in the order they were received.
    std::vector<std::int32_t> ReceivedSkins;
    /// The preference key the list is mirrored to.
    std::string Key;

    /// Writes the list under Key.
    void Save() const;
    /// Replaces the list with what the store holds under Key ("0" when the key is absent); pieces
    /// that are not 32-bit numbers are skipped, duplicates kept.
    void Restore();
    /// Records a received skin and saves; an index already in the list changes and writes nothing.
    void Add(std::int32_t index);
    /// True when `index` is in the list.
    bool Contains(std::int32_t index) const;
};

}  // namespace Pellwick
