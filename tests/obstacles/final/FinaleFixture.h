#pragma once
// The first level running in-process with the real content (the running tests' level fixture),
// plus handles on its final stage and shortcuts that put the player just before the finish.
#include <cmath>

#include "core/progress/Progress.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/final/MeterBoard.h"
#include "obstacles/final/ResultView.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/spline/SplineComponents.h"
#include "running/LevelFixture.h"

namespace FinalTests {

using Pellwick::State;

class FinaleRun : public RunningTests::LevelRun {
protected:
    /// Opens Level01 and runs the frames that spawn the player.
    void OpenLevel() {
        Open("Classic01");
        Tick(2);
        ASSERT_NE(Player(), nullptr);
        ASSERT_NE(Stage(), nullptr);
    }
    Pellwick::FinalStage* Stage() {
        Engine::GameObject* root = LevelScene().Find("FinalStage");
        return root ? root->GetComponent<Pellwick::FinalStage>() : nullptr;
    }
    std::vector<Engine::Ref<Pellwick::ResultView>>& Results() { return Stage()->MeterBoard->Results; }
    Engine::Vector3 FinishPosition() {
        return Stage()->GetGameObject().GetTransform().Find("Finish")->Position();
    }

    /// Requests Playing and applies it.
    void StartPlaying() {
        Pellwick::Helper::ChangeState(World(), State::Playing);
        Tick();
    }
    /// Puts `character` on the route `distance` units before the finish line and attaches it to
    /// that route, as a runner arriving there would be.
    void PlaceBeforeFinish(Pellwick::CharacterView& character, float distance) {
        const Engine::Vector3 finish = FinishPosition();
        character.GetTransform().SetPosition({finish.x, finish.y, finish.z - distance});
        character.GetTransform().SetForward(Engine::Vectors::Forward);
        character.DetectSplineUnder();
    }
    /// Sets the player's IQ and head size at once.
    void SetPlayerIQ(float iq) {
        World().Get<Pellwick::Taken>(PlayerEntity()).value = iq;
        Player()->SetHeadNotAnimated(iq);
    }
    /// Ticks until the state is `state` or `maxFrames` have run; the frames run.
    int TickUntil(State state, int maxFrames) {
        int frames = 0;
        while (frames < maxFrames && RunData().State != state) {
            Tick();
            ++frames;
        }
        return frames;
    }
    /// The index of the reached category in the board's Results, -1 when none.
    int ReachedIndex() {
        const Pellwick::ResultView* reached = RunData().WinCategoryResultView.Get();
        for (std::size_t i = 0; i < Results().size(); ++i) {
            if (reached && Results()[i].Get() == reached) return static_cast<int>(i);
        }
        return -1;
    }
    bool RunBool(Pellwick::CharacterView& character) {
        return character.Animator && character.Animator->GetBool(character.RunBool);
    }
};

}  // namespace FinalTests
