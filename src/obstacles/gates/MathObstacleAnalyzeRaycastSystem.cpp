/*
 * Turns a runner's raycast hit on an answer panel into the outcome of the gate. Run only picks out
 * usable hits and starts one PlayAnimation routine for each. The routine stops the runner and
 * plays the head strike, waits, applies the verdict and spends the gate, waits again and releases
 * the runner. Since objects can vanish during a wait, it keeps weak references and an entity
 * handle and tests them after resuming.
 */
#include "obstacles/gates/MathObstacleAnalyzeRaycastSystem.h"

#include <cmath>

#include "core/CharacterView.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "obstacles/gates/MathAnswer.h"
#include "obstacles/gates/MathObstacle.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Service.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenManager.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

void MathObstacleAnalyzeRaycastSystem::Run() {
    for (Engine::Ecs::Entity entity : _filter) {
        const Engine::Collider* hit = _filter.Get<RaycastInfo>(entity).hitInfo.collider.Get();
        if (hit == nullptr) continue;
        // The collider sits on a child of the panel, so the search goes up through the ancestors;
        // walls and other hits find no MathAnswer and are passed over.
        MathAnswer* answer = hit->GetGameObject().GetComponentInParent<MathAnswer>();
        if (answer == nullptr) continue;
        CharacterView* view = _filter.Get<CharacterRef>(entity).value.Get();
        if (view == nullptr) continue;
        Engine::RoutineRunner::Start(PlayAnimation(answer, view));
    }
}

namespace {
// Closes the gate after one choice: the other panels lose their colliders and the question fades
// out. The struck panel is left out because Crash already hides a right one together with its
// collider.
void SpendGate(MathObstacle& gate, const MathAnswer& struck) {
    for (const Engine::Ref<MathAnswer>& other : gate.Answers) {
        const MathAnswer* panel = other.Get();
        if (panel == nullptr || panel == &struck) continue;
        if (auto* collider = panel->GetGameObject().GetComponentInChildren<Engine::Collider>()) collider->SetEnabled(false);
    }
    Engine::TextLabel3D* question = gate.Question.Get();
    if (question == nullptr) return;
    Engine::Color hidden = question->color;
    hidden.a = 0;
    // The callbacks run over HideTime seconds, in which the label may be destroyed, so they
    // capture a weak reference and not the raw pointer.
    Engine::Ref<Engine::TextLabel3D> label = question;
    Engine::Tweens::Colour(
        *question, [label] { return label ? label->color : Engine::Color{}; },
        [label](const Engine::Color& c) {
            if (label) label->color = c;
        },
        hidden, gate.HideTime)
        .OnComplete([label] {
            if (label) label->GetGameObject().SetActive(false);
        });
}
}  // namespace

Engine::Routine MathObstacleAnalyzeRaycastSystem::PlayAnimation(MathAnswer* mathAnswer, CharacterView* characterView) {
    // The routine outlives this frame and may outlive the level: hold weak references and copy
    // what it needs of the system now, never touching `this` after the first wait.
    Engine::Ref<MathAnswer> answer = mathAnswer;
    Engine::Ref<CharacterView> view = characterView;
    const Engine::Ref<Engine::GameObject> wrongEffect = _staticData.IsBound() ? _staticData->WrongAnswerEffect : nullptr;
    const Engine::Ecs::EntityHandle runner = characterView->Entity;

    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    // Stopped spans both waits and is taken off again by the routine's last line.
    if (runner.Unpack(world, entity)) world->Get<Stopped>(entity);
    characterView->DoHeadStrike();
    Engine::Ref<MathObstacle> gate = mathAnswer->GetGameObject().GetComponentInParent<MathObstacle>();
    // A panel without a gate is still judged; only the closing of the other panels and the
    // question's fade are left out.
    if (!gate) Engine::Log::Error("MathAnswer has no MathObstacle among its ancestors", mathAnswer);
    co_await Engine::WaitSeconds(characterView->DelayBeforeHeadStrikeTime);

    // If the panel or the view vanished during the wait, there is no sound, verdict or penalty,
    // but the routine still goes on to release the runner.
    if (answer && view) {
        Engine::Audio::PlayEffect(answer->IsCorrect ? Sounds::RightAnswer : Sounds::WrongAnswer);
        if (answer->IsCorrect) {
            answer->Crash();
        } else if (runner.Unpack(world, entity)) {
            // A runner without Taken counts as 0, which makes the amount below -1.
            const float iq = world->Has<Taken>(entity) ? world->Get<Taken>(entity).value : 0.0f;
            // Halves go to the even neighbour (the default rounding mode), so 2.5 takes 3 and
            // 3.5 takes 5: always one more than the IQ, which brings it to 0.
            const auto rounded = static_cast<std::int32_t>(std::nearbyint(iq));
            world->Get<UpdateAmount>(entity).value = -(rounded + 1);
            if (Engine::GameObject* effect = wrongEffect.Get()) {
                // The effect appears at the question when the gate has one, otherwise at the
                // struck panel.
                const Engine::Transform* at = gate && gate->Question ? &gate->Question->GetTransform() : &answer->GetTransform();
                // Looked up now: the level that started the routine may have ended while it waited.
                if (RuntimeData* level = Engine::Service<RuntimeData>::Get()) {
                    level->Effects.Take(*effect, at->Position(), at->Rotation());
                } else {
                    Engine::Instantiate(*effect, nullptr, at->Position(), at->Rotation());
                }
            }
        }
        if (gate) SpendGate(*gate, *answer);
    }
    // A vanished view gives a delay of 0 instead of ending the routine, so the release below is
    // still reached.
    const float after = view ? view->DelayAfterHeadStrikeTime : 0.0f;
    co_await Engine::WaitSeconds(after);

    // Unpacked afresh because the entity may have died during the wait. Leaving this out would
    // keep a living runner marked Stopped after the strike.
    if (runner.Unpack(world, entity)) world->Del<Stopped>(entity);
}

}  // namespace Pellwick
