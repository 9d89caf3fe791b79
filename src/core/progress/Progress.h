#pragma once
// Everything the game remembers between runs, read from and written to the engine's preference
// store (the Preferences in its service slot) on every access: nothing is cached, so two reads in
// a row always agree with the store. An absent key reads as its default. Main thread only.
//
//   key            type   default  meaning
//   CurrentLevel   int    0        zero-based level the player is on
//   SoftCurrency   int    0        soft-currency balance
//   MaxIQ          int    0        best final-stage result (position on the meter board)
//   CurrentSkin    int    0        skin index into StaticData.Characters
//   VibrationOn    int    1        1 on; any other number reads as off
//   MusicOn        int    1        1 on; any other number reads as off
//   Players        string "0"      received skins, see CollectionState
#include <cstddef>
#include <cstdint>

#include "core/progress/CollectionState.h"

namespace Engine {
class Preferences;
}

namespace Pellwick {

class Progress {
public:
    static std::int32_t CurrentLevel();
    static void SetCurrentLevel(std::int32_t value);
    static std::int32_t SoftCurrency();
    static void SetSoftCurrency(std::int32_t value);
    static std::int32_t MaxIQ();
    static void SetMaxIQ(std::int32_t value);
    static std::int32_t CurrentSkin();
    static void SetCurrentSkin(std::int32_t value);
    /// CurrentSkin when it is one of `skinCount` skins; otherwise (a stored 999) the first received
    /// skin that is (skin 0, the one every player starts with, when none is), stored with a warning.
    static std::int32_t CurrentSkinWithin(std::size_t skinCount);

    /// A won level: adds `award` to SoftCurrency and moves CurrentLevel on by one, both in one
    /// write of the store, so a kill leaves both or neither. Both saturate at the 32-bit limits
    /// instead of wrapping, so a stored value never goes backwards.
    static void RecordWin(std::int32_t award);
    static bool VibrationOn();
    static void SetVibrationOn(bool value);
    static bool MusicOn();
    static void SetMusicOn(bool value);

    /// The received skins, mirrored to "Players"; empty until its first Restore (every level start).
    static CollectionState& Players();

    /// The store these read and write: the Preferences of the service slot, or null (then every
    /// read gives its default and writes are dropped with an error line).
    static Engine::Preferences* Store();

    Progress() = delete;
};

}  // namespace Pellwick
