/*
 * Reads and writes the saved progress through a preference store that is looked up anew for each
 * access. The getters and setters go through ReadInt and WriteInt, which cope with a missing
 * store, while RecordWin needs the store itself to group two writes. CurrentSkinWithin also
 * searches the list from Players, so that list must be restored before a received skin can serve
 * as the fallback.
 */
#include "core/progress/Progress.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/prefs/Preferences.h"

namespace Pellwick {

namespace {
std::int32_t ReadInt(std::string_view key, std::int32_t fallback) {
    const Engine::Preferences* store = Progress::Store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void WriteInt(std::string_view key, std::int32_t value) {
    if (Engine::Preferences* store = Progress::Store()) {
        store->SetInt(key, value);
    } else {
        Engine::Log::Error("Progress: no preference store, " + std::string(key) + " is not saved");
    }
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // The sum is taken in 64 bits because signed 32-bit overflow is undefined: 2147483647 + 1
    // gives 2147483648, which the clamp brings back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

bool ReadBool(std::string_view key) { return ReadInt(key, 1) == 1; }
void WriteBool(std::string_view key, bool value) { WriteInt(key, value ? 1 : 0); }
}  // namespace

Engine::Preferences* Progress::Store() { return Engine::Service<Engine::Preferences>::Get(); }

std::int32_t Progress::CurrentLevel() { return ReadInt("CurrentLevel", 0); }
void Progress::SetCurrentLevel(std::int32_t value) { WriteInt("CurrentLevel", value); }
std::int32_t Progress::SoftCurrency() { return ReadInt("SoftCurrency", 0); }
void Progress::SetSoftCurrency(std::int32_t value) { WriteInt("SoftCurrency", value); }
std::int32_t Progress::MaxIQ() { return ReadInt("MaxIQ", 0); }
void Progress::SetMaxIQ(std::int32_t value) { WriteInt("MaxIQ", value); }
std::int32_t Progress::CurrentSkin() { return ReadInt("CurrentSkin", 0); }
void Progress::SetCurrentSkin(std::int32_t value) { WriteInt("CurrentSkin", value); }
std::int32_t Progress::CurrentSkinWithin(std::size_t skinCount) {
    const std::int32_t stored = CurrentSkin();
    const auto valid = [skinCount](std::int32_t skin) { return skin >= 0 && static_cast<std::size_t>(skin) < skinCount; };
    // With no skins no index can be valid, so the stored value comes back unchanged and callers
    // must not index with it.
    if (valid(stored) || skinCount == 0) return stored;
    // Order of receipt decides: with 5 skins, a stored 999 and received skins [7, 3, 1], 7 is out
    // of range and 3 is chosen.
    std::int32_t fallback = 0;
    for (std::int32_t received : Players().ReceivedSkins) {
        if (valid(received)) {
            fallback = received;
            break;
        }
    }
    Engine::Log::Warning("Progress: CurrentSkin " + std::to_string(stored) + " is not one of the " +
                         std::to_string(skinCount) + " skins; using skin " + std::to_string(fallback));
    // Once stored, the replacement passes the check above, so later calls with the same count
    // return early without a warning.
    SetCurrentSkin(fallback);
    return fallback;
}

void Progress::RecordWin(std::int32_t award) {
    Engine::Preferences* store = Store();
    if (!store) {
        Engine::Log::Error("Progress: no preference store, the win is not saved");
        return;
    }
    // The batch needs a name to live until the function returns; an unnamed temporary would end on
    // this line, before either setter ran.
    const Engine::Preferences::Batch win(*store);
    SetSoftCurrency(SaturatingAdd(SoftCurrency(), award));
    SetCurrentLevel(SaturatingAdd(CurrentLevel(), 1));
}

bool Progress::VibrationOn() { return ReadBool("VibrationOn"); }
void Progress::SetVibrationOn(bool value) { WriteBool("VibrationOn", value); }
bool Progress::MusicOn() { return ReadBool("MusicOn"); }
void Progress::SetMusicOn(bool value) { WriteBool("MusicOn", value); }

CollectionState& Progress::Players() {
    // One list serves the whole process, so a skin added through one reference is seen by every
    // other caller.
    static CollectionState players("Players");
    return players;
}

}  // namespace Pellwick
