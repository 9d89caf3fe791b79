#pragma once
// The level's final stage: where the player is carried after the finish, turned to the final
// camera and measured against the meter board.
#include "obstacles/MeterBoard.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"

namespace Pellwick {

class CharacterView;

class FinalStage final : public Engine::Behaviour {
    ENGINE_COMPONENT(FinalStage)
public:
    Engine::Ref<Pellwick::MeterBoard> MeterBoard;
    /// Where the runner is carried to.
    Engine::Ref<Engine::Transform> FinalPosition;
    /// Shows the measuring; inactive during the run.
    Engine::Ref<Engine::VirtualCamera> FinalCamera;
    /// Duration of the carry, seconds.
    float PlayerSpeed = 5;
    /// Ease of the carry.
    Engine::AnimationCurve PlayerFinalMoveCurve;
    /// Layers of the board's category colliders.
    Engine::LayerMask FinalBoardLayer;
    /// Duration of each turn of the runner, seconds.
    float RotationTime = 0.5f;

    /// Starts the carry, turn and measuring of `character`, which end in a Win request. The
    /// finale is not built yet: this logs that it was asked for and does nothing else.
    void StartMoving(CharacterView* character);

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("MeterBoard", MeterBoard);
        v("FinalPosition", FinalPosition);
        v("FinalCamera", FinalCamera);
        v("PlayerSpeed", PlayerSpeed);
        v("PlayerFinalMoveCurve", PlayerFinalMoveCurve);
        v("FinalBoardLayer", FinalBoardLayer);
        v("RotationTime", RotationTime);
    }
};

}  // namespace Pellwick
