#include "running/JumpSystem.h"

#include <cmath>

#include "core/CharacterView.h"
#include "core/StaticData.h"
#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"
#include "running/Jumper.h"
#include "platform/audio/AudioPlayer.h"
#include "core/Sounds.h"

namespace Pellwick {

namespace {
constexpr const char* kStartJump = "StartJump";
constexpr const char* kEndJump = "EndJump";

void FireTrigger(CharacterView& character, const char* trigger) {
    if (Engine::Animator* animator = character.Animator.Get()) animator->SetTrigger(trigger);
}
}  // namespace

void JumpSystem::Run() {
    const StaticData& tuning = *_staticData;
    Engine::Ecs::World& world = _filter.GetWorld();
    for (Engine::Ecs::Entity entity : _filter) {
        CharacterView* character = _filter.Get<CharacterRef>(entity).value.Get();
        if (character == nullptr) continue;
        const Jumper* jumper = _filter.Get<Jump>(entity).Jumper.Get();
        const Engine::Transform* finish = jumper != nullptr ? jumper->Finish.Get() : nullptr;
        if (finish == nullptr) {
            // Nothing to jump to: drop the request so it is not reported every frame.
            if (jumper != nullptr) Engine::Log::Error("Jumper: Finish is empty", jumper);
            world.Del<Jump>(entity);
            continue;
        }

        Engine::Transform& body = character->GetTransform();
        const Engine::Vector3 landing = finish->Position();
        const float height = std::fabs(landing.y - body.Position().y);
        // A jump speed of 0 would make the jump endless; it lands at once instead.
        const float duration = tuning.JumpSpeed > 0.0f ? height / tuning.JumpSpeed : 0.0f;

        FireTrigger(*character, kStartJump);
        Engine::Audio::PlayEffect(Sounds::Jump);
        Engine::Tween& jump = Engine::Tweens::Jump(body, landing, tuning.JumpPower, 1, duration);
        jump.OnComplete([view = Engine::Ref<CharacterView>(character), handle = world.Handle(entity)] {
            CharacterView* landed = view.Get();
            if (landed != nullptr) FireTrigger(*landed, kEndJump);
            Engine::Ecs::World* home = nullptr;
            Engine::Ecs::Entity jumped;
            if (handle.Unpack(home, jumped)) home->Del<Jump>(jumped);
            if (landed != nullptr) landed->DetectSplineUnder();
        });
        // Off the route for the flight: the route movement leaves the character to the tween.
        world.Del<SplineRef>(entity);
    }
}

}  // namespace Pellwick
