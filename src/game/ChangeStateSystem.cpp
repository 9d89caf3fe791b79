/*
 * Drains the pending ChangeStateEvent entities once per pass. Run stores each requested state in
 * RuntimeData, logs it and hands it to Apply, which switches screens and camera, starts runners or
 * the final stage, plays sounds and reports to analytics. Screens, labels and views are optional
 * and skipped when null, so an incomplete scene still changes state. RuntimeData, UI, StaticData
 * and SceneData are injected and must be in place before the first Run.
 */
#include "game/ChangeStateSystem.h"

#include <cstdio>
#include <string_view>

#include "core/CharacterView.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "menus/Haptic.h"
#include "menus/UI.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/final/ResultView.h"
#include "platform/engine/Log.h"
#include "services/AnalyticsWrapper.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

namespace {
void ShowScreen(Screen* screen, bool state) {
    if (screen) screen->Show(state);
}
void SetLabel(Engine::Ui::Text* label, std::string_view text) {
    if (label) label->SetText(text);
}
}  // namespace

void ChangeStateSystem::Run() {
    for (Engine::Ecs::Entity e : _filter) {
        // Copied by value, so the rest of the pass does not depend on the event staying where it
        // is in its pool while Apply runs.
        const State state = _filter.Get<ChangeStateEvent>(e).NewState;
        _runtimeData->State = state;
        char line[48];  // composed on the stack: a state change's frame takes nothing from the heap
        // The prefix takes 11 characters and the terminator one, which leaves 36 of the 48 for the
        // state's name; snprintf cuts a longer one short instead of overrunning the buffer.
        std::snprintf(line, sizeof line, "new state: %s", ToString(state).c_str());
        Engine::Log::Info(line);
        Apply(state);
        // Taken off only after Apply has finished. Without this the same request would be applied
        // again on the next pass.
        _world->Del<ChangeStateEvent>(e);
    }
}

void ChangeStateSystem::Apply(State state) {
    UI& ui = *_ui;
    // Each case ends in return and there is no default, so only a value outside the enumeration
    // reaches the error below the switch. A new state therefore needs its own case and its own
    // return.
    switch (state) {
        case State::None:
            // Brings back the running camera that FinalSequence switches off.
            if (_sceneData->VirtualCamera) _sceneData->VirtualCamera->GetGameObject().SetActive(true);
            return;
        case State::Playing:
            ShowScreen(ui.WinScreen.Get(), false);
            ShowScreen(ui.MenuScreen.Get(), false);
            ShowScreen(ui.GameScreen.Get(), true);
            Wrappers::AnalyticsWrapper::LogLevelStart(_runtimeData->Level);
            for (Engine::Ecs::Entity character : _character) {
                if (CharacterView* view = _character.Get<CharacterRef>(character).value.Get()) view->SetRun(true);
                // Set whether or not the character has a view. Moving is fetched without a check,
                // so an entity with CharacterRef is expected to carry Moving as well.
                _world->Get<Moving>(character).Speed = _staticData->StartSpeed;
            }
            return;
        case State::FinalSequence:
            ShowScreen(ui.GameScreen.Get(), false);
            if (_sceneData->VirtualCamera) _sceneData->VirtualCamera->GetGameObject().SetActive(false);
            if (FinalStage* stage = _sceneData->FinalStage.Get()) {
                stage->StartMoving(_runtimeData->Player.Get());
            } else {
                Engine::Log::Error("ChangeStateSystem: SceneData.FinalStage is not set; the final sequence cannot start");
            }
            return;
        case State::Win: {
            Wrappers::AnalyticsWrapper::LogLevelWin(_runtimeData->Level);
            Haptic::Soft();
            Engine::Audio::PlayEffect(Sounds::Win);
            // Stays 0 when no result view was recorded; the win is still recorded and the screen
            // still shown.
            std::int32_t award = 0;
            if (const ResultView* result = _runtimeData->WinCategoryResultView.Get()) {
                award = result->ResultStat.Money;
            } else {
                Engine::Log::Error("ChangeStateSystem: Win without RuntimeData.WinCategoryResultView; the award is 0");
            }
            WinScreen* win = ui.WinScreen.Get();
            if (win) win->Award = award;
            SetLabel(win ? win->TotalMoneyLabel.Get() : nullptr, FormatNumber("<sprite=0>{0}", award));
            // Runs even without a win screen, since only the label and screen steps depend on one.
            Progress::RecordWin(award);
            SetLabel(win ? win->AwardLabel.Get() : nullptr, FormatNumber("<sprite=0>{0}", award));
            // 3LL widens the product to 64 bits: an award of 1,000,000,000 gives 3,000,000,000,
            // which a 32-bit integer cannot hold.
            SetLabel(win ? win->AwardX3Label.Get() : nullptr,
                     FormatNumber("<sprite=0><sprite name=money>{0}", 3LL * award));
            ShowScreen(ui.GameScreen.Get(), false);
            ShowScreen(win, true);
            if (win && win->Flight) win->Flight->Play(award);
            return;
        }
        case State::Lose:
            Engine::Audio::PlayEffect(Sounds::Lose);
            // A lost level is reported too, so that the dashboards see where players fail.
            Wrappers::AnalyticsWrapper::LogLevelFail(_runtimeData->Level);
            if (CharacterView* player = _runtimeData->Player.Get()) player->DoWallDeath();
            ShowScreen(ui.GameScreen.Get(), false);
            ShowScreen(ui.LoseScreen.Get(), true);
            return;
    }
    // A bad request must not stop the frame loop: report it and go on.
    Engine::Log::Error("ChangeStateSystem: state out of range: " + std::to_string(static_cast<std::int32_t>(state)) +
                       " (valid: 0 None .. 4 Lose)");
}

}  // namespace Pellwick
