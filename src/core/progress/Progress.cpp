#include "core/progress/Progress.h"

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
bool Progress::VibrationOn() { return ReadBool("VibrationOn"); }
void Progress::SetVibrationOn(bool value) { WriteBool("VibrationOn", value); }
bool Progress::MusicOn() { return ReadBool("MusicOn"); }
void Progress::SetMusicOn(bool value) { WriteBool("MusicOn", value); }

CollectionState& Progress::Players() {
    static CollectionState players("Players");
    return players;
}

}  // namespace Pellwick
