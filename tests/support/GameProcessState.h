#pragma once
// Puts the game's process-wide state back as a fresh process has it, for tests that start the game
// again and again in one executable.
#include "core/StaticData.h"
#include "game/StartupSequence.h"
#include "platform/engine/MasterVolume.h"
#include "platform/engine/Service.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"

namespace Pellwick::Testing {

/// Empties the service slots, resets the stand-in services, forgets the tuning asset and puts
/// the master volume back.
inline void ResetProcessState() {
    Engine::ServiceSlots::ClearAll();
    Engine::Sdk::SocialSdk::Reset();
    Engine::Sdk::AnalyticsSdk::Reset();
    Engine::Sdk::AdMediation::Agent().Reset();
    Engine::Sdk::Haptics::Reset();
    Helper::_fetchingInProgress = false;
    StaticData::SetAsset(nullptr);
    Engine::SetMasterVolume(1.0f);
}

}  // namespace Pellwick::Testing
