#pragma once
// The mutable state of one play of one level: made fresh by Game when a level scene starts, never
// saved.
#include <cstdint>
#include <optional>

#include "core/Components.h"
#include "core/EffectPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace Pellwick {

class CharacterView;
class ResultView;

// Made by Game at a level's start (and by tests), where the referenced types are complete.
struct RuntimeData {
    /// Current game state; only the state machine writes it.
    Pellwick::State State = Pellwick::State::None;
    /// Level number sent with the level reports: Progress.CurrentLevel + 1 at level start.
    std::int32_t Level = 0;
    /// The player's character.
    Engine::Ref<CharacterView> Player;
    /// Screen position (pixels) where the current drag began; empty while no finger is down.
    std::optional<Engine::Vector3> StartTouch;
    /// Not read or written by the pipeline.
    Engine::Vector3 FinalCameraStartPosition{0, 0, 0};
    /// The meter-board category the head reached; its ResultStat.Money is the level's award.
    Engine::Ref<ResultView> WinCategoryResultView;
    /// The instance of StaticData.PreviewCamera.
    Engine::Ref<Engine::GameObject> Preview;
    /// The level's effects, ready to be switched on where they play.
    EffectPool Effects;
};

}  // namespace Pellwick
