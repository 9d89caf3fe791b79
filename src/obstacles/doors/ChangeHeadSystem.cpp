/*
 * Works through the pending UpdateAmount requests: each amount is added to the runner's Taken
 * value, and the counter, effect, sound and head then follow from the new IQ. The counter punch is
 * one tween kept in _counterPunch and aimed again at each change; Init prepares it, and
 * PunchCounter builds it when it is missing. A request is deleted at the end of its turn, so it
 * counts once.
 */
#include "obstacles/doors/ChangeHeadSystem.h"

#include <cmath>

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "menus/Haptic.h"
#include "menus/UI.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/TextLabel3D.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

std::string IQCounterText(float iq) { return "IQ " + std::to_string(static_cast<long long>(std::round(iq))); }

namespace {
// Null when the random pick gives no effect or the view has no HatPosition, so the caller must
// check the result before writing an amount on it.
Engine::GameObject* PlayEffect(EffectPool& pool, const std::vector<Engine::Ref<Engine::GameObject>>& effects, const CharacterView& view) {
    Engine::GameObject* effect = Helper::Random(effects).Get();
    if (!effect || !view.HatPosition) return nullptr;
    return &pool.Take(*effect, view.HatPosition->Position(), Engine::IdentityRotation());
}
/// An effect with a text label shows the amount on it: "+5", "-3".
void ShowAmount(Engine::GameObject& effect, std::int32_t amount) {
    if (auto* label = effect.GetComponentInChildren<Engine::TextLabel3D>(true)) {
        label->text = (amount > 0 ? "+" : "") + std::to_string(amount);
    }
}
constexpr float kPunchTime = 0.3f;
// The punch is built with zero strength; PunchCounter supplies the real one through Retarget.
// SetTarget ties it to the same transform that PunchCounter hands to Kill.
std::shared_ptr<Engine::PunchScaleTween> MakePunch(Engine::Transform& counter) {
    auto punch = std::make_shared<Engine::PunchScaleTween>(counter, Engine::Vector3(0), kPunchTime, 6, 0.6f);
    punch->SetTarget(counter);
    return punch;
}
void PunchCounter(Engine::TweenManager& tweens, std::shared_ptr<Engine::PunchScaleTween>& tween, Engine::Transform& counter,
                  bool gain) {
    // A punch still under way is ended first and the scale put back to 1, so quick pickups in a
    // row don't build on a half-swollen counter.
    tweens.Kill(counter);
    counter.SetLocalScale(Engine::Vector3(1));
    // The tween is rebuilt when it drives another transform than the counter now on the screen.
    if (!tween || &tween->Driven() != &counter) tween = MakePunch(counter);
    const float punch = gain ? 0.25f : 0.4f;
    tween->Retarget(Engine::Vector3(punch, punch, 0), kPunchTime);
    tweens.Play(tween);
}
}  // namespace

void ChangeHeadSystem::Init() {
    GameScreen* game = _ui->GameScreen.Get();
    if (game && game->IQCounter) _counterPunch = MakePunch(game->IQCounter->GetTransform());
}

void ChangeHeadSystem::Run() {
    Engine::Ecs::World& world = _filter.GetWorld();
    for (Engine::Ecs::Entity e : _filter) {
        const UpdateAmount request = _filter.Get<UpdateAmount>(e);
        float& iq = _filter.Get<Taken>(e).value;
        // The floor is applied to the sum: IQ 2 with a request of -3 gives 0, not -1, and 0 is
        // what adds MakeDead below.
        iq = std::max(iq + static_cast<float>(request.value), 0.0f);

        GameScreen* game = _ui->GameScreen.Get();
        if (game && game->IQCounter) game->IQCounter->SetText(IQCounterText(iq));
        if (!request.skipAnimation && request.value != 0) {
            // A pickup buzzes softly and a hit hard; the counter punches either way.
            if (request.value > 0) {
                Haptic::Soft();
            } else {
                Haptic::Hard();
            }
            if (game && game->IQCounter) PunchCounter(*_tweens, _counterPunch, game->IQCounter->GetTransform(), request.value > 0);
        }

        CharacterView* view = _filter.Get<CharacterRef>(e).value.Get();
        if (view) {
            // dontChangeScale counts only for requests that skip the animation; an animated one
            // resizes the head regardless.
            if (!request.skipAnimation) {
                Engine::GameObject* effect =
                    PlayEffect(_runtimeData->Effects, request.value > 0 ? _staticData->HeadGrowEffect : _staticData->HeadShrinkEffect, *view);
                if (effect && request.value != 0) ShowAmount(*effect, request.value);
                Engine::Audio::PlayEffect(request.value > 0 ? Sounds::HeadGrow : Sounds::HeadShrink);
                if (request.value < 0 && !request.skipStumble) view->Stumble();
                view->SetHeadAnimated(iq);
            } else if (!request.dontChangeScale) {
                view->SetHeadNotAnimated(iq);
            }
            // The loose piece is reached through HeadCutted, so it must be destroyed before the
            // component is deleted. Without the deletion, each later gain would mend the head
            // again.
            if (request.value >= 1 && world.Has<HeadCutted>(e)) {
                if (view->Splittable) view->Splittable->GetGameObject().SetActive(true);
                if (Engine::GameObject* piece = world.Get<HeadCutted>(e).go.Get()) Engine::Destroy(*piece);
                world.Del<HeadCutted>(e);
                if (view->TopHead) view->TopHead->SetActive(true);
            }
        }
        // Done even when the view is gone; a request left behind would be applied again on the
        // next pass.
        world.Del<UpdateAmount>(e);
        if (iq <= 0.0f) world.Get<MakeDead>(e);
    }
}

}  // namespace Pellwick
