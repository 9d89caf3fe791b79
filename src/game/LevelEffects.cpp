#include "game/LevelEffects.h"

#include "core/EffectPool.h"
#include "core/StaticData.h"
#include "obstacles/collectables/Collectable.h"
#include "obstacles/doors/Door.h"
#include "obstacles/gates/MathObstacle.h"
#include "platform/engine/Scene.h"

namespace Pellwick {

EffectSources CountEffectSources(const Engine::Scene& level) {
    EffectSources sources;
    for (const auto& object : level.Objects()) {
        if (const auto* pickup = object->GetComponent<Wrappers::Collectable>()) {
            ++(pickup->IQ >= 0 ? sources.gains : sources.losses);
        }
        if (object->GetComponent<Door>()) ++sources.doors;
        if (object->GetComponent<MathObstacle>()) ++sources.gates;
    }
    return sources;
}

void PrepareLevelEffects(EffectPool& pool, const StaticData& tuning, const EffectSources& sources, Engine::Scene& level) {
    const std::size_t pickups = sources.gains + sources.losses;
    // A door or a gate may add or take, by its content; the spawn and the bonus only add.
    const std::size_t grows = sources.gains + sources.doors + sources.gates + 2;
    const std::size_t shrinks = sources.losses + sources.doors + sources.gates;
    if (Engine::GameObject* sparkle = tuning.TakeEffect.Get()) pool.Prepare(*sparkle, pickups, level);
    // One of the variants is picked at random each time: any of them may be picked every time.
    for (const auto& effect : tuning.HeadGrowEffect) {
        if (Engine::GameObject* e = effect.Get()) pool.Prepare(*e, grows, level);
    }
    for (const auto& effect : tuning.HeadShrinkEffect) {
        if (Engine::GameObject* e = effect.Get()) pool.Prepare(*e, shrinks, level);
    }
    if (Engine::GameObject* wrong = tuning.WrongAnswerEffect.Get()) pool.Prepare(*wrong, sources.gates, level);
}

}  // namespace Pellwick
