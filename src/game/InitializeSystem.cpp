/*
 * Gathers what a level needs before its first pass. The saved progress supplies the level number,
 * the skin and the best result, while the scene supplies the spawn point and the things that can
 * set off effects. The player is not created here: Init leaves an entity carrying a
 * SpawnCharacterEvent, and SpawnCharacterSystem turns it into a character when it runs. Screens,
 * scene parts and templates that are not set are skipped one by one, so the rest of the setup
 * still happens.
 */
#include "game/InitializeSystem.h"

#include <limits>

#include "core/Components.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "game/LevelEffects.h"
#include "menus/UI.h"
#include "obstacles/final/FinalStage.h"
#include "platform/engine/TemplateCopy.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

void InitializeSystem::Init() {
    Progress::Players().Restore();
    // The number every level report of this play carries.
    const std::int32_t level = Progress::CurrentLevel();
    // Saved levels count from zero and reports from one, so a saved 4 is reported as 5. The
    // largest value is kept as it is, because adding one to it would overflow.
    _runtimeData->Level = level < std::numeric_limits<std::int32_t>::max() ? level + 1 : level;

    if (_ui->MenuScreen) _ui->MenuScreen->Show(true);

    Engine::Ecs::World& world = *_world;
    const Engine::Ecs::Entity request = world.NewEntity();
    SpawnCharacterEvent& spawn = world.Get<SpawnCharacterEvent>(request);
    spawn.RouteIndex = 0;
    spawn.CharacterIndex = Progress::CurrentSkinWithin(_staticData->Characters.size());
    spawn.isPlayer = true;

    _ironSourceWrapper->ShowBanner();
    _ironSourceWrapper->RequestInterstitial();

    if (Engine::Scene* level = _sceneData->GetGameObject().GetScene()) {
        PrepareLevelEffects(_runtimeData->Effects, *_staticData, CountEffectSources(*level), *level);
    }

    if (Engine::GameObject* preview = _staticData->PreviewCamera.Get()) {
        const Engine::Vector3 at = _sceneData->SpawnPosition ? _sceneData->SpawnPosition->Position() : Engine::Vectors::Zero;
        _runtimeData->Preview = &Engine::Instantiate(*preview, nullptr, at, Engine::IdentityRotation());
    }

    const std::int32_t best = Progress::MaxIQ();
    // The best result is itself the index into Results, so a best of 120 needs at least 121
    // entries; zero means there is nothing to mark.
    if (best > 0 && _sceneData->FinalStage && _sceneData->FinalStage->MeterBoard) {
        const auto& results = _sceneData->FinalStage->MeterBoard->Results;
        if (static_cast<std::size_t>(best) < results.size()) {
            ResultView* view = results[static_cast<std::size_t>(best)].Get();
            if (view && view->NameLabel) {
                view->NameLabel->text = "HIGH SCORE";
                view->NameLabel->GetGameObject().SetActive(true);
            }
        }
    }

    if (GameScreen* game = _ui->GameScreen.Get()) {
        // Widened to 64 bits so that adding 1 or 2 cannot overflow; a saved level of 4 shows 5 and
        // 6.
        const long long level = Progress::CurrentLevel();
        if (game->CurrentLevelLabel) game->CurrentLevelLabel->SetText(FormatNumber("{0}", level + 1));
        if (game->NextLevelLabel) game->NextLevelLabel->SetText(FormatNumber("{0}", level + 2));
        if (game->ProgressSlider) game->ProgressSlider->SetNormalizedValue(0.0f);
    }
}

}  // namespace Pellwick
