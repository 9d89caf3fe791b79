#pragma once
// The first level's lesson: a hand that swings from side to side in front of the runner, over and
// over, until the player has steered for the first time; then it is gone for the level.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace Pellwick {

class DragHint final : public Engine::Behaviour {
    ENGINE_COMPONENT(DragHint)
public:
    /// Where the hand hovers, from the runner (units, along the runner's axes).
    Engine::Vector3 Offset{0, 0.3f, 3.0f};
    /// Half the swing, units.
    float Swing = 1.2f;
    /// Seconds of one swing there and back.
    float Period = 1.4f;
    /// How far the runner must have been steered to count as a first drag, units.
    float Steered = 0.6f;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Offset", Offset);
        v("Swing", Swing);
        v("Period", Period);
        v("Steered", Steered);
    }

protected:
    void Update() override;

private:
    bool _running = false;
    float _startX = 0;
};

}  // namespace Pellwick
