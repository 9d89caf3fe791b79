#pragma once
// The level's final stage: where the player is carried after the finish, turned to the final
// camera and measured against the meter board. The measured category is the level's result.
#include "obstacles/final/MeterBoard.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"

namespace Pellwick {

class CharacterView;
struct RuntimeData;

class FinalStage final : public Engine::Behaviour {
    ENGINE_COMPONENT(FinalStage)
public:
    Engine::Ref<Pellwick::MeterBoard> MeterBoard;
    /// Where the runner is carried to.
    Engine::Ref<Engine::Transform> FinalPosition;
    /// Shows the measuring; inactive during the run, activated by StartMoving.
    Engine::Ref<Engine::VirtualCamera> FinalCamera;
    /// Duration of the carry, seconds (a duration, not a speed).
    float PlayerSpeed = 5;
    /// Ease of the carry (fewer than two keys: the tween's default ease).
    Engine::AnimationCurve PlayerFinalMoveCurve;
    /// Layers of the board's category colliders.
    Engine::LayerMask FinalBoardLayer;
    /// Duration of each turn of the runner, seconds.
    float RotationTime = 0.5f;

    /// Has the stage's FinalFraming (when it has one) place FinalCamera, points it at the runner's
    /// hat and activates it, then one tween sequence: carry to
    /// FinalPosition while turning towards it, turn to face FinalCamera (running animation off),
    /// a 0.5 s pause, and the measuring, which sets RuntimeData.WinCategoryResultView, highlights
    /// the category and requests Win. Later calls while a finale is under way are ignored.
    void StartMoving(CharacterView* character);
    /// The category picked by the sight line from the main camera through the runner's hat
    /// (100 units, FinalBoardLayer only), or by FindView when it reaches no ResultView. Stored in
    /// `runtimeData`; null when the board has no views.
    ResultView* Measure(CharacterView& character, RuntimeData& runtimeData);
    /// Fallback choice: the highest view when the player's hat is at or above that view's height,
    /// else the lowest. Stored in RuntimeData.WinCategoryResultView; an empty board stores null
    /// (with an error line).
    void FindView(RuntimeData& runtimeData);
    /// Highlights RuntimeData.WinCategoryResultView and, when its index on the board beats
    /// Progress.MaxIQ, stores the index and shows "NEW HIGH SCORE" on it.
    void PlayAnimation();

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("MeterBoard", MeterBoard);
        v("FinalPosition", FinalPosition);
        v("FinalCamera", FinalCamera);
        v("PlayerSpeed", PlayerSpeed);
        v("PlayerFinalMoveCurve", PlayerFinalMoveCurve);
        v("FinalBoardLayer", FinalBoardLayer);
        v("RotationTime", RotationTime);
    }

private:
    void Completed(CharacterView* character);
    bool _started = false;
};

}  // namespace Pellwick
