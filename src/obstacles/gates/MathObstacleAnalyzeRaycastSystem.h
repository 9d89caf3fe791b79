#pragma once
// Judges forward-ray hits on math gates: the runner stops and strikes the panel with its head;
// the right answer breaks and lets it on, a wrong one takes all its IQ.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/Routine.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;
class MathAnswer;
class CharacterView;

class MathObstacleAnalyzeRaycastSystem {
public:
    /// Once per pass: a runner whose forward ray touches an answer panel starts the judging
    /// routine on the global routine runner (its first step stops the runner at once).
    void Run();

    /// The judging routine: stop and strike (wait DelayBeforeHeadStrikeTime), judge the panel,
    /// spend the gate (other colliders off, question fades over HideTime, then hidden), wait
    /// DelayAfterHeadStrikeTime, let the runner go. A wrong panel sets UpdateAmount.value to
    /// -(IQ rounded half to even + 1) and places StaticData.WrongAnswerEffect at the question.
    Engine::Routine PlayAnimation(MathAnswer* mathAnswer, CharacterView* characterView);

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, RaycastInfo>, Engine::Ecs::Exc<Stopped, Dead>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
